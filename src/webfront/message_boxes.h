#ifndef BRIM_WEBFRONT_MESSAGE_BOXES_H
#define BRIM_WEBFRONT_MESSAGE_BOXES_H

#include <string>
#include <utility>
#include <vector>

#include "webfront/page_values.h"

class TiXmlElement;

// Small renderers that turn backend data into HTML pieces for page values.
// The calling thread only (they read the process's message catalogue);
// nothing throws but std::bad_alloc.
namespace webfront {

// The values every page has: "qm_version", the program's version, which the
// templates put on their style-sheet addresses so that a new version's
// style is not taken from the browser's cache; "csrf_token", the current
// session's form token (webfront/form_token_source.h), for every form's
// hidden field.
void commonPageValues(PageValues& values);

// HTML in one warning box, as it stands.
std::string warningBox(const std::string& html);

// Appends the boxes to "error_message": with an error text, that text
// (escaped) in one "msg-error" box and no warnings; otherwise one
// "msg-warning" box per non-empty warning. A warning whose first non-blank
// character is '<' is HTML and passes through safeWarningHtml; any other is
// escaped text whose line breaks are kept. Web addresses become links.
void messageBoxes(PageValues& values, const std::vector<std::string>& warnings, const std::string& errorText);

// Every http:// or https:// address in `html` made a link opening in a new
// window. `html` must be HTML already (escape plain text first): the
// address is copied into the href as it stands, and stops at quotes, '<',
// '>' and blanks, so it cannot leave the attribute.
std::string linkify(const std::string& html);

// The text escaped for HTML (as TinyXML encodes XML text: control characters
// as "&#xNN;"), each line feed, carriage return, or line feed followed by a
// carriage return as one "<br/>" and a newline.
std::string textWithBreaks(const std::string& text);

// The language of a locale name: the name cut at its first '.', with "C" and
// "POSIX" (a process started without a language) read as "en_US", the
// catalogue they load.
std::string languageOf(const std::string& locale);

// A select element "login_locale" with one option per interface language,
// the current catalogue's language selected; submitting its form when
// changed if asked. Empty when there are no languages.
std::string languageSelector(bool submitOnChange);
// The same over a given list and current locale name ("de_DE.UTF-8").
std::string languageSelector(const std::vector<std::pair<std::string, std::string> >& languages,
                             const std::string& locale, bool submitOnChange);

// The attribute's text; empty when the attribute (or the element) is missing.
std::string attributeText(const TiXmlElement* element, const std::string& name);
// True only when the attribute reads exactly "true".
bool attributeIsTrue(const TiXmlElement* element, const std::string& name);

} // namespace webfront

#endif
