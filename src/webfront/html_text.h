#ifndef BRIM_WEBFRONT_HTML_TEXT_H
#define BRIM_WEBFRONT_HTML_TEXT_H

#include <string>

// Making text from the backend, the request or the system safe to put into a
// page. Plain functions; any thread; nothing throws but std::bad_alloc.
namespace webfront {

// &, <, >, " and ' as entities: fit for element text and quoted attributes.
std::string escapeHtml(const std::string& text);

// Only http:// and https:// addresses (scheme in any case) may become links:
// any other scheme (javascript:, data:, ...) could run script in the page.
bool isWebLink(const std::string& url);

// A warning that comes as HTML, cut down to harmless markup: the elements
// p, br, b, i, em, strong, ul, ol, li, span, div and a, the last with href
// (web links only) and target, no other attribute. Other tags are dropped
// and their text kept; comments and the contents of script and style are
// dropped; text and attribute values are escaped again. Elements left open
// are closed at the end, so the warning cannot spill into the page.
std::string safeWarningHtml(const std::string& html);

} // namespace webfront

#endif
