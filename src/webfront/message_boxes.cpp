#include "webfront/message_boxes.h"

#include <utility>

#include <boost/algorithm/string/replace.hpp>
#include <boost/regex.hpp>
#include <tinyxml.h>

#include "common/build_info.h"
#include "common/messages.h"
#include "common/quoting.h"
#include "webfront/form_token_source.h"
#include "webfront/html_text.h"

namespace {

bool startsAsHtml(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\n\r");
    return first != std::string::npos && text[first] == '<';
}

// Links the addresses in the text between the tags of sanitised HTML, where
// every '<' and '>' is markup; text already inside a link stays as it is.
std::string linkifyBetweenTags(const std::string& html)
{
    std::string out;
    int linkDepth = 0;
    std::size_t at = 0;
    while (at < html.size()) {
        const std::size_t lt = html.find('<', at);
        const std::string text = html.substr(at, lt == std::string::npos ? std::string::npos : lt - at);
        out += linkDepth > 0 ? text : webfront::linkify(text);
        if (lt == std::string::npos)
            break;
        const std::size_t gt = html.find('>', lt);
        const std::size_t end = gt == std::string::npos ? html.size() : gt + 1;
        const std::string tag = html.substr(lt, end - lt);
        if (tag.compare(0, 3, "<a>") == 0 || tag.compare(0, 3, "<a ") == 0)
            ++linkDepth;
        else if (tag == "</a>" && linkDepth > 0)
            --linkDepth;
        out += tag;
        at = end;
    }
    return out;
}

} // namespace

void webfront::commonPageValues(PageValues& values)
{
    values["qm_version"] = build::version;
    values["csrf_token"] = currentFormToken();
}

std::string webfront::warningBox(const std::string& html)
{
    return "\t<div class=\"msg-warning\">" + html + "\t</div>\n";
}

void webfront::messageBoxes(PageValues& values, const std::vector<std::string>& warnings,
                            const std::string& errorText)
{
    std::string& boxes = values["error_message"];
    if (!errorText.empty()) {
        boxes += "\t<div class=\"msg-error\">" + escapeHtml(errorText) + "\t</div>\n";
        return;
    }
    for (const std::string& warning : warnings) {
        if (warning.empty())
            continue;
        const std::string html = startsAsHtml(warning) ? linkifyBetweenTags(safeWarningHtml(warning))
                                                       : linkify(newlinesToBr(escapeHtml(warning)));
        boxes += warningBox(html);
    }
}

std::string webfront::linkify(const std::string& html)
{
    // "&amp;" is the '&' of an address in escaped text; any other character
    // reference stands for a character that ends the address (a quote, '<').
    static const boost::regex address("(https?://(?:[\\w\\d:#@%/$~_?+\\-=.\\\\]|&amp;"
                                      "|&(?!(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);))*)");
    return boost::regex_replace(html, address, "<a href=\"$1\" target=\"_blank\">$1</a>");
}

std::string webfront::textWithBreaks(const std::string& text)
{
    std::string html;
    TiXmlBase::EncodeString(text, &html);
    boost::replace_all(html, "&#x0A;&#x0D;", "<br/>\n");
    boost::replace_all(html, "&#x0A;", "<br/>\n");
    boost::replace_all(html, "&#x0D;", "<br/>\n");
    return html;
}

std::string webfront::languageOf(const std::string& locale)
{
    const std::string language = locale.substr(0, locale.find('.'));
    return language == "C" || language == "POSIX" ? "en_US" : language;
}

std::string webfront::languageSelector(bool submitOnChange)
{
    return languageSelector(Messages::getLanguageList(), Messages::getLocale(), submitOnChange);
}

std::string webfront::languageSelector(const std::vector<std::pair<std::string, std::string> >& languages,
                                       const std::string& locale, bool submitOnChange)
{
    if (languages.empty())
        return std::string();
    const std::string current = languageOf(locale);
    std::string html = "<select name=\"login_locale\"";
    if (submitOnChange)
        html += " onChange=\"submit()\"";
    html += ">\n";
    for (const std::pair<std::string, std::string>& language : languages) {
        html += "        <option value=\"" + language.first + "\"";
        if (language.first == current)
            html += " selected=\"selected\"";
        html += ">" + language.second + "</option>\n";
    }
    html += "    </select>";
    return html;
}

std::string webfront::attributeText(const TiXmlElement* element, const std::string& name)
{
    const char* value = element ? element->Attribute(name.c_str()) : nullptr;
    return value ? value : std::string();
}

bool webfront::attributeIsTrue(const TiXmlElement* element, const std::string& name)
{
    return attributeText(element, name) == "true";
}
