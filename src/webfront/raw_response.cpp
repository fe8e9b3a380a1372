#include "webfront/raw_response.h"

#include <cctype>
#include <strings.h>

namespace webfront {

namespace {

const char* const lineEnd = "\r\n";

std::string trimmed(const std::string& text)
{
    std::string::size_type begin = 0;
    std::string::size_type end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// "HTTP/1.1 303 See Other" gives 303.
int statusOf(const std::string& line)
{
    if (line.compare(0, 5, "HTTP/") != 0)
        return 0;
    const std::string::size_type space = line.find(' ');
    if (space == std::string::npos || line.size() < space + 4)
        return 0;
    int status = 0;
    for (std::string::size_type at = space + 1; at < space + 4; ++at) {
        if (!std::isdigit(static_cast<unsigned char>(line[at])))
            return 0;
        status = status * 10 + (line[at] - '0');
    }
    if (line.size() > space + 4 && line[space + 4] != ' ')
        return 0;
    return status >= 100 ? status : 0;
}

} // namespace

bool parseRawResponse(const std::string& raw, RawResponse& response)
{
    response = RawResponse();
    const std::string::size_type headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return false;
    std::string::size_type lineStart = 0;
    std::string::size_type at = raw.find(lineEnd);
    response.status = statusOf(raw.substr(0, at));
    if (response.status == 0)
        return false;
    while (at < headEnd) {
        lineStart = at + 2;
        at = raw.find(lineEnd, lineStart);
        const std::string line = raw.substr(lineStart, at - lineStart);
        const std::string::size_type colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = trimmed(line.substr(0, colon));
        if (name.empty() || strcasecmp(name.c_str(), "Content-Length") == 0)
            continue;
        response.headers.emplace_back(name, trimmed(line.substr(colon + 1)));
    }
    response.body = raw.substr(headEnd + 4);
    return true;
}

} // namespace webfront
