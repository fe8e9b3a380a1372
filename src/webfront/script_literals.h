#ifndef BRIM_WEBFRONT_SCRIPT_LITERALS_H
#define BRIM_WEBFRONT_SCRIPT_LITERALS_H

#include <string>

// Backend texts made safe for a script generated into a page, where they keep
// their exact value (an element id must still match). Plain functions; any
// thread; nothing throws but std::bad_alloc.
namespace webfront {

// A double-quoted script string literal that reads back as `text` byte for
// byte; quotes, backslashes, control characters, '<', '>', '&' and line
// separators are \u escapes, so it can close neither the string, nor an inline
// script element, nor an event attribute once escaped for HTML.
std::string scriptString(const std::string& text);

// `text` as the tail of a script identifier: letters, digits and '_' kept,
// every other byte as '$' and two hex digits. Distinct texts stay distinct.
std::string scriptIdentifierPart(const std::string& text);

} // namespace webfront

#endif
