#include "webfront/dependencies_notice.h"

#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/messages.h"
#include "webfront/html_text.h"
#include "webfront/message_boxes.h"

namespace webfront {

namespace {

std::string listParagraphs(const std::vector<std::string>& descriptions, const char* intro1, const char* intro2,
                           const char* outro)
{
    if (descriptions.empty())
        return "";
    std::string text = "<p>" + Messages::getMessage(intro1) + "<br />" + Messages::getMessage(intro2) + "</p>\n<p><b>";
    for (std::size_t i = 0; i < descriptions.size(); ++i)
        text += (i == 0 ? "" : ", ") + escapeHtml(descriptions[i]);
    return text + "</b></p>\n" + Messages::getMessage(outro);
}

} // namespace

void makeDependenciesNotice(const TiXmlElement& dependencies, PageValues& values)
{
    std::vector<std::string> installs;
    std::vector<std::string> removals;
    for (const TiXmlElement* component = dependencies.FirstChildElement("component"); component;
         component = component->NextSiblingElement("component")) {
        const std::string description = attributeText(component, "description");
        if (description.empty())
            continue;
        const std::string type = attributeText(component, "type");
        if (type == "install")
            installs.push_back(description);
        else if (type == "remove")
            removals.push_back(description);
    }
    values["dependencies_notice"] =
        "<div class=\"msg-warning\">\n" +
        listParagraphs(installs, "web_components_deps_intro1", "web_components_deps_intro2",
                       "web_components_deps_outtro") +
        listParagraphs(removals, "web_components_deps_remove_intro1", "web_components_deps_remove_intro2",
                       "web_components_deps_remove_outtro") +
        "</div>\n";
}

} // namespace webfront
