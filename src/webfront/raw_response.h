#ifndef BRIM_WEBFRONT_RAW_RESPONSE_H
#define BRIM_WEBFRONT_RAW_RESPONSE_H

#include <string>
#include <utility>
#include <vector>

namespace webfront {

// A response as a handler writes it (status line, header lines, blank line,
// body), taken apart for the server, which writes its own status line
// and length.
struct RawResponse {
    int status = 0;
    std::vector<std::pair<std::string, std::string> > headers; // as written, in order
    std::string body;
};

// False when `raw` holds no status line with a three-digit code or no blank
// line after the headers. Header lines without a colon are dropped, and so is
// any length header: the server sends the body's own length. Never throws
// but std::bad_alloc.
bool parseRawResponse(const std::string& raw, RawResponse& response);

} // namespace webfront

#endif
