#include "webfront/cookie_header.h"

namespace webfront {

namespace {

bool endsPart(char c)
{
    return c == ';' || c == '\n' || c == '\r';
}

} // namespace

bool parseCookieHeader(const std::string& header, std::size_t maxName, std::size_t maxValue,
                       std::map<std::string, std::string>& pairs)
{
    std::size_t pos = 0;
    for (;;) {
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == '\t'))
            ++pos;
        const std::size_t nameStart = pos;
        while (pos < header.size() && header[pos] != '=') {
            if (endsPart(header[pos]))
                return false;
            ++pos;
        }
        if (pos == header.size() || pos - nameStart > maxName)
            return false;
        const std::string name = header.substr(nameStart, pos - nameStart);
        const std::size_t valueStart = ++pos;
        while (pos < header.size() && !endsPart(header[pos]))
            ++pos;
        if (pos - valueStart > maxValue)
            return false;
        pairs[name] = header.substr(valueStart, pos - valueStart);
        if (pos == header.size() || header[pos] != ';')
            return true;
        ++pos;
    }
}

} // namespace webfront
