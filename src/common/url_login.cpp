#include "common/url_login.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>

#include <curl/curl.h>

namespace {

struct UrlHandleFree {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleFree>;

// The part as libcurl holds it, percent-encoding kept; empty when it has none.
std::string part(CURLU* handle, CURLUPart which)
{
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text)
        return std::string();
    std::string value(text);
    curl_free(text);
    return value;
}

} // namespace

std::string::size_type loginStart(const std::string& text)
{
    const auto schemeChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    std::string::size_type at = 0;
    while (at < text.size() && schemeChar(text[at]))
        ++at;
    if (at + 1 >= text.size() || text[at] != ':' || text[at + 1] != '/')
        return 0;
    ++at;
    while (at < text.size() && text[at] == '/')
        ++at;
    return at;
}

UrlLogin readUrlLogin(const std::string& location)
{
    UrlLogin login;
    // The flags libcurl's own transfers read a URL with, the guessing of a
    // scheme included. A path is no URL. A text with a NUL is none either:
    // libcurl would read it cut there.
    const bool path = location.empty() || location[0] == '/';
    UrlHandle handle(path || location.find('\0') != std::string::npos ? nullptr : curl_url());
    login.parsed = handle && curl_url_set(handle.get(), CURLUPART_URL, location.c_str(),
                                          CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (login.parsed) {
        login.user = part(handle.get(), CURLUPART_USER);
        login.password = part(handle.get(), CURLUPART_PASSWORD);
        login.whole = part(handle.get(), CURLUPART_URL);
        curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
        login.withUser = part(handle.get(), CURLUPART_URL);
        curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
        login.bare = part(handle.get(), CURLUPART_URL);
    }
    if (path)
        return login;
    // Every '@' after the scheme's slashes must be the one that ends the login
    // libcurl read; one in the path, the query or the fragment, or behind a
    // raw '#', '?', '/' or blank in a password, is a login no tool would use
    // as it was meant, yet the text would be written out and shown.
    const std::string::size_type start = loginStart(location);
    const std::string::size_type at = location.rfind('@');
    if (at == std::string::npos || at < start)
        return login;
    if (login.parsed && part(handle.get(), CURLUPART_SCHEME) == "file")
        return login;
    bool clean = login.parsed;
    for (std::string::size_type i = start; clean && i < at; ++i)
        clean = !std::strchr("/?#", location[i]) && static_cast<unsigned char>(location[i]) > ' ' &&
                location[i] != 0x7f;
    login.unreadable = !clean;
    return login;
}

std::string percentDecoded(const std::string& text)
{
    int length = 0;
    // The handle is unused by libcurl for decoding.
    char* plain = curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!plain)
        throw std::bad_alloc();
    const std::string result(plain, static_cast<std::string::size_type>(length));
    curl_free(plain);
    return result;
}
