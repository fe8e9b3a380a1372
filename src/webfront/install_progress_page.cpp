#include "webfront/install_progress_page.h"

#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/progress_rows.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"
#include "webfront/template_expander.h"

namespace webfront {

void showInstallProgressPage(HttpRequest& request) { showInstallProgressPage(request, sessionGate()); }

void showInstallProgressPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;

    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    const TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, commandRequest("get_progress"), status, warnings);
    } catch (const error& e) {
        errorText = e.getText();
        returned = nullptr;
    }
    if (errorText.empty() && (status == "redirect" || status == "bad_page"))
        return; // askBackend has answered with the redirect

    PageValues values;
    commonPageValues(values);
    setProgressValues(returned, values);
    messageBoxes(values, warnings, errorText);

    sendHtmlHeader(request);
    const Template page = installProgressTemplate();
    sendHtmlChunk(request, page.text, page.length, values);
    request.endOfOutput();
}

} // namespace webfront
