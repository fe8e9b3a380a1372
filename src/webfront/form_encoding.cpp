#include "webfront/form_encoding.h"

#include <cstdio>
#include <memory>
#include <new>

#include <curl/curl.h>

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

std::string urlEncoded(const std::string& text)
{
    std::unique_ptr<char, void (*)(void*)> encoded(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), curl_free);
    if (!encoded)
        throw std::bad_alloc();
    return encoded.get();
}

} // namespace webfront
