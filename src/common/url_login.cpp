#include "common/url_login.h"

#include <memory>
#include <new>

#include <curl/curl.h>

#include "common/secret_mask.h"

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

UrlLogin readUrlLogin(const std::string& location)
{
    UrlLogin login;
    // The flags libcurl's own transfers read a URL with, less the guessing of
    // a scheme: a text without one (a path) is no URL here. A text with a NUL
    // is none either: libcurl would read it cut there.
    UrlHandle handle(location.find('\0') == std::string::npos ? curl_url() : nullptr);
    login.parsed = handle && curl_url_set(handle.get(), CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) ==
                                 CURLUE_OK;
    if (!login.parsed) {
        login.unreadable = maskUrlCredentials(location) != location;
        return login;
    }
    login.user = part(handle.get(), CURLUPART_USER);
    login.password = part(handle.get(), CURLUPART_PASSWORD);
    login.whole = part(handle.get(), CURLUPART_URL);
    curl_url_set(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    login.withUser = part(handle.get(), CURLUPART_URL);
    curl_url_set(handle.get(), CURLUPART_USER, nullptr, 0);
    login.bare = part(handle.get(), CURLUPART_URL);
    // A password the mask sees where libcurl sees none (in the path, the
    // query) is one no tool would log in with, yet it would be written out.
    login.unreadable = login.password.empty() && maskUrlCredentials(location) != location;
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
