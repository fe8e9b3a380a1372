#include "webfront/summary_page.h"

#include <sstream>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "system/opsys.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/response_writers.h"
#include "webfront/summary_notices.h"
#include "webfront/summary_rows.h"

namespace webfront {

namespace {

std::string runningSystem()
{
    std::ostringstream description;
    description << Opsys();
    return description.str();
}

void showPage(HttpRequest& request, const std::string& sessionId)
{
    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    const TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, releasesListRequest(sessionId), status, warnings);
    } catch (const error& e) {
        errorText = e.getText();
    }
    if (errorText.empty() && (status == "redirect" || status == "bad_page"))
        return; // askBackend has answered with the redirect

    PageValues values;
    commonPageValues(values);
    SummaryRows rows;
    std::string notice;
    if (errorText.empty()) {
        if (isSelfUpgradeStatus(status)) {
            values["meta_refresh"] = selfUpgradeRefresh();
            notice = selfUpgradeNotice(status);
        } else {
            rows = summaryRows(returned);
            if (rows.count == 0)
                notice = noReleasesWarning(runningSystem());
        }
    }
    setSummaryValues(values, rows);
    messageBoxes(values, warnings, errorText);
    if (errorText.empty() && !notice.empty())
        values["error_message"] += warningBox(notice);

    sendTemplatePage(request, summaryTemplate(), values);
}

} // namespace

std::string releasesListRequest(const std::string& sessionId)
{
    TiXmlElement requestElement("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "get_releases_list");
    command.SetAttribute("session_id", sessionId);
    requestElement.InsertEndChild(command);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    requestElement.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str();
}

void renderSummaryPage(HttpRequest& request, const std::string& sessionId)
{
    answerFailuresWithErrorPage(request, "Summary page", [&] { showPage(request, sessionId); });
}

} // namespace webfront
