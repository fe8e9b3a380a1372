#include "webfront/release_choices.h"

#include <optional>

#include <tinyxml.h>

#include "common/error.h"
#include "packages/version.h"
#include "webfront/html_text.h"
#include "webfront/message_boxes.h"
#include "webfront/script_literals.h"

namespace webfront {

namespace {

// None for an empty text or one the package model refuses.
std::optional<Version> readableVersion(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    try {
        return Version(text);
    } catch (const error&) {
        return std::nullopt;
    }
}

void readInstallTypes(const TiXmlElement& release, ReleaseChoice& choice)
{
    const TiXmlElement* types = release.FirstChildElement("installation_types");
    if (!types)
        return;
    for (const TiXmlElement* type = types->FirstChildElement("type"); type; type = type->NextSiblingElement("type")) {
        const char* name = type->Attribute("name");
        const char* description = type->Attribute("description");
        if (!name || !description)
            continue;
        choice.typeNames.push_back(name);
        choice.typeDescriptions.push_back(description);
    }
}

} // namespace

void collectReleaseChoices(const TiXmlElement& releases, const char* installedVersion,
                           std::vector<ReleaseChoice>& choices, const std::string& unfinishedId)
{
    std::optional<Version> installed;
    if (installedVersion) {
        installed = readableVersion(installedVersion);
        if (!installed)
            return;
    }
    for (const TiXmlElement* release = releases.FirstChildElement("release"); release;
         release = release->NextSiblingElement("release")) {
        const char* id = release->Attribute("id");
        const char* versionText = release->Attribute("version");
        if (!id || !versionText)
            continue;
        const std::optional<Version> version = readableVersion(versionText);
        if (!version)
            continue;
        const bool unfinished = !unfinishedId.empty() && unfinishedId == id;
        if (installed && (*installed > *version || *installed == *version) && !unfinished)
            continue;
        ReleaseChoice choice;
        choice.id = id;
        choice.version = versionText;
        choice.name = attributeText(release, "name");
        choice.displayTag = attributeText(release, "display_tag");
        choice.selected = attributeIsTrue(release, "selected");
        if (!installed)
            readInstallTypes(*release, choice);
        choices.push_back(choice);
    }
}

std::size_t defaultRelease(const std::vector<ReleaseChoice>& choices)
{
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (choices[i].selected)
            return i;
    // Every version here was read once already.
    std::size_t best = 0;
    Version bestVersion(choices[0].version);
    for (std::size_t i = 1; i < choices.size(); ++i) {
        Version version(choices[i].version);
        if (version > bestVersion) {
            best = i;
            bestVersion = version;
        }
    }
    return best;
}

std::string releaseOptions(const std::vector<ReleaseChoice>& choices)
{
    if (choices.empty())
        return std::string();
    const std::size_t chosen = defaultRelease(choices);
    std::string html;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const ReleaseChoice& choice = choices[i];
        std::string text = escapeHtml(choice.name.empty() ? choice.version : choice.name);
        if (!choice.displayTag.empty())
            text += " (" + escapeHtml(choice.displayTag) + ")";
        html += "<option value=\"" + escapeHtml(choice.id) + "\"" + (i == chosen ? " selected=\"selected\"" : "") +
                ">" + text + "</option>\n";
    }
    return html;
}

void appendInstallTypeScripts(const std::vector<ReleaseChoice>& choices, PageValues& values)
{
    std::string& choose = values["install_type_choose"];
    std::string& describe = values["install_type_desc_set"];
    for (const ReleaseChoice& choice : choices) {
        if (choice.typeNames.empty())
            continue;
        choose += "    case " + scriptString(choice.id) + ":\n";
        for (std::size_t i = 0; i < choice.typeNames.size(); ++i) {
            const std::string name = scriptString(choice.typeNames[i]);
            choose += "      instTypes.options[instTypes.options.length] = new Option(" + name + ", " + name + ");\n";
            describe += "    case " + scriptString(choice.id + "_" + choice.typeNames[i]) + ":\n" +
                        "      desc.innerHTML = " + scriptString(escapeHtml(choice.typeDescriptions[i])) + ";\n" +
                        "      break;\n";
        }
        choose += "      break;\n";
    }
}

} // namespace webfront
