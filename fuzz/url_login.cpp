// The login of a location against libcurl's own parse as its transfers read a
// URL, a scheme guessed: whatever password libcurl reads from the input, the
// location's mask, the log's mask (for a text a scheme starts and no blank
// cuts), the command-line mask (which the argument wipe uses) and the location
// rebuilt without the login never show; the reader takes out exactly that
// password or refuses the location, and so does it for the fixed source
// location.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "common/url_login.h"
#include "fuzz/fuzz_input.h"

namespace {

std::string curlPassword(const std::string& text)
{
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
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
    // A path is read as a file, never as a URL.
    const bool path = !input.empty() && input[0] == '/';
    const std::string password = path ? std::string() : curlPassword(input);
    UrlCredentials parts;
    bool refused = false;
    std::string refusal;
    try {
        parts = splitUrlCredentials(input);
    } catch (const error& e) {
        refused = true;
        refusal = e.getText();
    }
    if (!refused) {
        if (parts.password != password)
            fail("the reader takes out another password than libcurl reads", input, parts.password);
        // libcurl reads no password from the rebuilt location (which has the
        // scheme in lower case, so a text search would mislead).
        if (!password.empty() && (!curlPassword(parts.url).empty() || !curlPassword(parts.urlWithUser).empty()))
            fail("the rebuilt location holds a password", input, parts.url);
        // The fixed source location is read the same way.
        const std::string fixed = SourceUrl(input).text();
        try {
            if (!path && splitUrlCredentials(fixed).password != curlPassword(fixed))
                fail("the fixed location is read otherwise than libcurl reads it", input, fixed);
            if (!password.empty() && splitUrlCredentials(fixed).password != password)
                fail("the fixed location holds another password", input, fixed);
        } catch (const error&) {
            fail("the fixed location of a readable one is refused", input, fixed);
        }
    }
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
    check("the location's mask shows the password", maskLocation(input));
    // The wording of the refusal may hold a short password by chance.
    if (refused && formatMessage("err_source_login_unreadable", "").find(password) == std::string::npos)
        check("the refusal shows the password", refusal);
    if (loginStart(input) > 0 && std::find_if(input.begin(), input.end(), [](char c) {
                                     return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
                                 }) == input.end())
        check("the log's mask shows the password", maskUrlCredentials(input));
    check("the command-line mask shows the password", maskCommandLineSecrets({"installer", input})[1]);
    check("the command-line mask shows an option's password",
          maskCommandLineSecrets({"installer", "--source", input})[2]);
    check("the command-line mask shows an option's password",
          maskCommandLineSecrets({"installer", "--source=" + input})[1].substr(std::strlen("--source=")));
    return 0;
}
