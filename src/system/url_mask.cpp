#include "system/url_mask.h"

#include <cstring>

#include "common/secret_mask.h"

namespace {

// Where the authority part that starts at `from` ends.
std::string::size_type authorityEnd(const std::string& text, std::string::size_type from)
{
    std::string::size_type at = from;
    while (at < text.size() && !std::strchr("/?#'\" \t\r\n", text[at]))
        ++at;
    return at;
}

} // namespace

std::string maskUrlCredentials(const std::string& text)
{
    std::string result;
    std::string::size_type done = 0;
    for (std::string::size_type scheme = text.find("://"); scheme != std::string::npos;
         scheme = text.find("://", done)) {
        const std::string::size_type start = scheme + 3;
        const std::string::size_type end = authorityEnd(text, start);
        // The last '@' ends the user part, so an unencoded '@' in a password stays hidden.
        std::string::size_type at = text.rfind('@', end - 1);
        if (at != std::string::npos && at < start)
            at = std::string::npos;
        const std::string::size_type colon = at == std::string::npos ? at : text.find(':', start);
        if (colon != std::string::npos && colon < at) {
            result.append(text, done, colon + 1 - done);
            result += maskedSecret;
            done = at;
        } else {
            result.append(text, done, end - done);
            done = end;
        }
    }
    result.append(text, done, std::string::npos);
    return result;
}
