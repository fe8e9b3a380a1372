#ifndef BRIM_WEBFRONT_QUERY_VALUE_H
#define BRIM_WEBFRONT_QUERY_VALUE_H

#include <string>

// A text as a value in a URL's query: every byte but letters, digits and
// "-._~" as %XX, so it can end neither the value nor a quoted or unquoted
// style url(). Any thread; nothing throws but std::bad_alloc.
namespace webfront {

std::string queryValue(const std::string& text);

} // namespace webfront

#endif
