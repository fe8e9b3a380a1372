#include "webfront/product_selection_page.h"

#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/product_selection_request.h"
#include "webfront/product_selection_rows.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

const char* const releasesRequest = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                    "<request>  <command value=\"get_releases_list\" /></request>";

void showPage(HttpRequest& request)
{
    TiXmlDocument answer;
    std::string status = "none";
    std::vector<std::string> messages;
    std::string errorText;
    const TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, releasesRequest, status, messages, buildProductSelectionRequest);
    } catch (const error& e) {
        errorText = e.getText();
        returned = nullptr;
    }
    if (errorText.empty() && (status == "redirect" || status == "bad_page"))
        return; // askBackend has answered with the redirect

    PageValues values;
    commonPageValues(values);
    setProductSelectionValues(returned, status, values, messages);
    messageBoxes(values, messages, errorText);

    sendTemplatePage(request, productSelectionTemplate(), values);
}

} // namespace

void showProductSelectionPage(HttpRequest& request) { showProductSelectionPage(request, sessionGate()); }

void showProductSelectionPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;
    answerFailuresWithErrorPage(request, "Product selection page", [&] { showPage(request); });
}

} // namespace webfront
