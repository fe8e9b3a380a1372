#include "webfront/http_request.h"

#include <cstdarg>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "common/quoting.h"

namespace {

// Where `name=` starts a variable of `data`, or npos.
std::size_t findVariable(const std::string& name, const char* data, std::size_t length)
{
    if (name.empty())
        return std::string::npos;
    for (std::size_t at = 0; at + name.size() < length; ++at) {
        if (at != 0 && data[at - 1] != '&')
            continue;
        if (strncasecmp(data + at, name.c_str(), name.size()) == 0 && data[at + name.size()] == '=')
            return at + name.size() + 1;
    }
    return std::string::npos;
}

std::string decodeValue(const char* data, std::size_t from, std::size_t length)
{
    std::string value;
    for (std::size_t at = from; at < length && data[at] != '&'; ++at) {
        const char c = data[at];
        if (c == '+') {
            value += ' ';
        } else if (c == '%' && at + 2 < length && hexDigitValue(data[at + 1]) >= 0 && hexDigitValue(data[at + 2]) >= 0) {
            value += static_cast<char>(hexDigitValue(data[at + 1]) * 16 + hexDigitValue(data[at + 2]));
            at += 2;
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

const char* HttpRequest::getEnv(const std::string& name) const
{
    if (name == "REQUEST_METHOD")
        return method.c_str();
    if (name == "QUERY_STRING")
        return queryString.empty() ? nullptr : queryString.c_str();
    return nullptr;
}

const char* HttpRequest::getHeader(const std::string& name) const
{
    for (const std::pair<std::string, std::string>& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
            return header.second.c_str();
    return nullptr;
}

void HttpRequest::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (needed > 0) {
        std::vector<char> text(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        output.append(text.data(), static_cast<std::size_t>(needed));
    }
    va_end(again);
}

void HttpRequest::write(const char* bytes, std::size_t n) { output.append(bytes, n); }

int HttpRequest::getVar(const std::string& name, const char* data, std::size_t length, char* out,
                        std::size_t capacity)
{
    if (capacity > 0)
        out[0] = '\0';
    if (!data)
        return -1;
    const std::size_t start = findVariable(name, data, length);
    if (start == std::string::npos)
        return -1;
    const std::string value = decodeValue(data, start, length);
    if (capacity == 0)
        return 0;
    const std::size_t kept = value.size() < capacity - 1 ? value.size() : capacity - 1;
    value.copy(out, kept);
    out[kept] = '\0';
    return static_cast<int>(kept);
}

std::string HttpRequest::getVar(const std::string& name, const std::string& data)
{
    const std::size_t start = findVariable(name, data.data(), data.size());
    if (start == std::string::npos)
        return std::string();
    return decodeValue(data.data(), start, data.size());
}
