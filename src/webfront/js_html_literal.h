#ifndef BRIM_WEBFRONT_JS_HTML_LITERAL_H
#define BRIM_WEBFRONT_JS_HTML_LITERAL_H

#include <string>

// Reading back the script strings that common/quoting.h's quoteJsHtml
// writes (the backend's console deltas), so the front end can pass their
// value on in a form it chooses instead of handing the literal to a script
// to evaluate. Plain functions; any thread; nothing throws but
// std::bad_alloc.
namespace webfront {

// The value of `literal` when it is one double-quoted string whose only
// escapes are those quoteJsHtml writes (\" \\ \n) and which holds no bare
// quote or line break; else false, `text` unchanged. The value is still the
// HTML that quoteJsHtml made of the text (&nbsp;, <br>, &lt;).
bool readJsHtmlLiteral(const std::string& literal, std::string& text);

} // namespace webfront

#endif
