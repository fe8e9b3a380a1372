#ifndef BRIM_WEBFRONT_COOKIE_HEADER_H
#define BRIM_WEBFRONT_COOKIE_HEADER_H

#include <cstddef>
#include <map>
#include <string>

namespace webfront {

// Reads "name=value" pairs separated by ';' (blanks and tabs before a name are
// skipped; a later name overwrites an earlier one). False, with `pairs` in an
// unspecified state, when a name meets ';', a line break or the end before
// '=', when a ';' ends the header, or when a name or value is longer than the
// limits. Never throws but std::bad_alloc.
bool parseCookieHeader(const std::string& header, std::size_t maxName, std::size_t maxValue,
                       std::map<std::string, std::string>& pairs);

} // namespace webfront

#endif
