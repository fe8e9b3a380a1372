// The login of a location against libcurl's own parse: whatever password
// libcurl reads from the input, the log's mask, the command-line mask (which
// the argument wipe uses) and the location rebuilt without the login never
// show, and the reader takes out exactly that password.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "common/error.h"
#include "common/secret_mask.h"
#include "fuzz/fuzz_input.h"

namespace {

std::string curlPassword(const std::string& text)
{
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::string();
    char* password = nullptr;
    std::string copy;
    if (curl_url_get(handle.get(), CURLUPART_PASSWORD, &password, 0) == CURLUE_OK && password)
        copy = password;
    curl_free(password);
    return copy;
}

void fail(const char* what, const std::string& input, const std::string& shown)
{
    std::fprintf(stderr, "%s\ninput: %s\nshown: %s\n", what, input.c_str(), shown.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    const std::string input = fuzz::text(data, size);
    if (input.find('\0') != std::string::npos)
        return 0;
    const std::string password = curlPassword(input);
    UrlCredentials parts;
    try {
        parts = splitUrlCredentials(input);
    } catch (const error&) {
        if (!password.empty())
            fail("a location libcurl reads a login from is refused", input, password);
        return 0;
    }
    if (parts.password != password)
        fail("the reader takes out another password than libcurl reads", input, parts.password);
    // libcurl reads no password from the rebuilt location (which has the
    // scheme in lower case, so a text search would mislead).
    if (!password.empty() && (!curlPassword(parts.url).empty() || !curlPassword(parts.urlWithUser).empty()))
        fail("the rebuilt location holds a password", input, parts.url);
    // A password found elsewhere in the text too proves nothing.
    if (password.empty() || input.find(password) != input.rfind(password))
        return 0;
    // The mask itself must not make up the password ("u:***@" holds ":*").
    const auto check = [&](const char* what, std::string shown) {
        for (std::string::size_type at = shown.find(maskedSecret); at != std::string::npos;
             at = shown.find(maskedSecret, at))
            shown.replace(at, std::strlen(maskedSecret), 1, '\x01');
        if (shown.find(password) != std::string::npos)
            fail(what, input, shown);
    };
    check("the log's mask shows the password", maskUrlCredentials(input));
    check("the command-line mask shows the password", maskCommandLineSecrets({"installer", input})[1]);
    check("the command-line mask shows an option's password",
          maskCommandLineSecrets({"installer", "--source", input})[2]);
    return 0;
}
