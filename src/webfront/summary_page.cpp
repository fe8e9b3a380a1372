#include "webfront/summary_page.h"

#include <sstream>
#include <string>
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
    PageExchange exchange;
    askForPage(request, releasesListRequest(sessionId), PostHandler(), exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    commonPageValues(values);
    SummaryRows rows;
    std::string notice;
    if (exchange.errorText.empty()) {
        if (isSelfUpgradeStatus(exchange.status)) {
            values["meta_refresh"] = selfUpgradeRefresh();
            notice = selfUpgradeNotice(exchange.status);
        } else {
            rows = summaryRows(exchange.returned);
            if (rows.count == 0)
                notice = noReleasesWarning(runningSystem());
        }
    }
    setSummaryValues(values, rows);
    std::vector<std::string> warnings = exchange.warnings;
    warnings.insert(warnings.end(), rows.interruptedRuns.begin(), rows.interruptedRuns.end());
    messageBoxes(values, warnings, exchange.errorText);
    if (exchange.errorText.empty() && !notice.empty())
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
    return requestDocumentText(requestElement);
}

void renderSummaryPage(HttpRequest& request, const std::string& sessionId)
{
    answerFailuresWithErrorPage(request, "Summary page", [&] { showPage(request, sessionId); });
}

} // namespace webfront
