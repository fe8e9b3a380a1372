#include "webfront/form_encoding.h"

#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include <curl/curl.h>

#include "webfront/http_request.h"

namespace webfront {

namespace {

bool keptInFormNames(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

} // namespace

std::string formEncodedName(const std::string& name)
{
    std::string encoded;
    for (const char byte : name) {
        const unsigned char c = static_cast<unsigned char>(byte);
        if (keptInFormNames(c)) {
            encoded += byte;
        } else if (c == ' ') {
            encoded += '+';
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

bool readFormField(const std::string& body, const std::string& name, std::size_t capacity, std::string& value)
{
    std::vector<char> buffer(capacity);
    const int length =
        HttpRequest::getVar(formEncodedName(name), body.data(), body.size(), buffer.data(), buffer.size());
    if (length < 0) {
        value.clear();
        return false;
    }
    value.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

std::string formField(const std::string& body, const std::string& name, std::size_t capacity)
{
    std::string value;
    readFormField(body, name, capacity, value);
    return value.c_str();
}

std::string urlEncoded(const std::string& text)
{
    std::unique_ptr<char, void (*)(void*)> encoded(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    if (!encoded)
        throw std::bad_alloc();
    return encoded.get();
}

} // namespace webfront
