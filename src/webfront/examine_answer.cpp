#include "webfront/examine_answer.h"

#include <tinyxml.h>

#include "common/messages.h"
#include "common/tinybind.h"
#include "webfront/backend_exchange.h"
#include "webfront/html_text.h"
#include "webfront/http_request.h"
#include "webfront/message_boxes.h"

namespace webfront {

std::string examineIssues(TiXmlElement* examine)
{
    std::string html = "<div class=\"msg-warning\">\n";
    TiXmlElement* warnings = examine ? examine->FirstChildElement("warnings") : nullptr;
    if (warnings) {
        for (TiXmlElement* warning = warnings->FirstChildElement("warning"); warning;
             warning = warning->NextSiblingElement("warning")) {
            html += "<div class=\"warning-name\">" + escapeHtml(attributeText(warning, "name")) + "</div>\n";
            TiXmlElement* errorElement = warning->FirstChildElement("error");
            if (!errorElement)
                continue;
            const std::string text = linkify(
                textWithBreaks(tinybind::getText(tinybind::ChildElement(errorElement), true)));
            if (!text.empty())
                html += "<div>" + text + "</div>\n";
        }
    }
    return html + "</div>\n";
}

void setExamineValues(TiXmlElement* examine, const std::string& status, PageValues& values)
{
    values["examine_answer"] = examineIssues(examine);
    const bool refused = status == "warning";
    values["status"] = refused ? "label form-error" : "label";
    if (refused)
        values["must_checked_errmsg"] = "<div class=\"error-description\">" +
                                        Messages::getMessage("web_select_checkbox_to_continue") + "</div>\n";
}

bool ignoresIssues(const std::string& formBody)
{
    char value[1024];
    HttpRequest::getVar("strong_yes", formBody.data(), formBody.size(), value, sizeof value);
    return std::string(value) == "true";
}

std::string setPreExamineRequest(bool ignore)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "set_pre_examine");
    request.InsertEndChild(command);
    TiXmlElement examine("examine");
    examine.SetAttribute("ignore", ignore ? "true" : "false");
    request.InsertEndChild(examine);

    return formRequestText(request);
}

} // namespace webfront
