#ifndef BRIM_WEBFRONT_SCRIPT_TEXT_H
#define BRIM_WEBFRONT_SCRIPT_TEXT_H

#include <string>

// Text from the backend as a script string that reads back as the very same
// text: for ids the script compares with element ids and form values, and
// names it shows as text. (quoteJsHtml is for strings that end up as HTML.)
// Plain function; any thread; nothing throws but std::bad_alloc.
namespace webfront {

// A double-quoted script literal. Quotes, backslashes, control characters,
// '<', '>', '&' and the two Unicode line separators are \u escapes, so the
// literal can neither leave a <script> element nor, once escapeHtml has
// encoded it, an event attribute.
std::string scriptString(const std::string& text);

} // namespace webfront

#endif
