// The login of a location is read as libcurl reads it, and everything that
// hides or takes out a password (the log's mask, the rebuilt location, the
// command-line mask that the argument wipe uses, the fixed source location)
// agrees with libcurl's own parse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "common/error.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "common/url_login.h"

namespace {

// libcurl's reading of a URL as its transfers read it, a scheme guessed: the
// oracle.
struct CurlParse {
    bool ok = false;
    std::string user;
    std::string password;
    std::string host;
    std::string port;
    std::string path;
    std::string query;
};

CurlParse curlParse(const std::string& text)
{
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
    CurlParse parse;
    parse.ok = curl_url_set(handle.get(), CURLUPART_URL, text.c_str(),
                             CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    if (!parse.ok)
        return parse;
    const auto get = [&](CURLUPart part) {
        char* value = nullptr;
        std::string copy;
        if (curl_url_get(handle.get(), part, &value, 0) == CURLUE_OK && value)
            copy = value;
        curl_free(value);
        return copy;
    };
    parse.user = get(CURLUPART_USER);
    parse.password = get(CURLUPART_PASSWORD);
    parse.host = get(CURLUPART_HOST);
    parse.port = get(CURLUPART_PORT);
    parse.path = get(CURLUPART_PATH);
    parse.query = get(CURLUPART_QUERY);
    return parse;
}

bool shows(const std::string& text, const std::string& secret)
{
    return !secret.empty() && text.find(secret) != std::string::npos;
}

TEST(UrlLogin, EveryAwkwardLocationIsReadHiddenAndRebuiltAsLibcurlReadsIt)
{
    const struct Case {
        const char* location;
        // The location rebuilt without its login; "" when it is refused.
        const char* bare;
        const char* password;
    } cases[] = {
        {"http://joe2:PaSsW0rd'Xq7@127.0.0.1:8080/repo/", "http://127.0.0.1:8080/repo/", "PaSsW0rd'Xq7"},
        {"http://joe:dbl\"Qt9z@host/x/", "http://host/x/", "dbl\"Qt9z"},
        {"http:/joe:oneSlash5@host/x/", "http://host/x/", "oneSlash5"},
        {"ftp:///joe:threeSl4@host/pub/", "ftp://host/pub/", "threeSl4"},
        {"https://joe:semi;col7@host:8443/a;b", "https://host:8443/a;b", "semi;col7"},
        {"http://joe:pct%40%23x9@host/", "http://host/", "pct%40%23x9"},
        {"http://jo%3Ae:Pwq%2F1@[::1]:8080/r?q=1", "http://[::1]:8080/r?q=1", "Pwq%2F1"},
        {"ftp://anon:Ftpw0rd@ftp.example.com:21/pub/", "ftp://ftp.example.com:21/pub/", "Ftpw0rd"},
        {"http://:OnlyPw8@host/", "http://host/", "OnlyPw8"},
        {"HTTP://joe:UpCase3@host/", "http://host/", "UpCase3"},
        {"http://joe@host/x/", "http://joe@host/x/", ""},
        {"http://joe:@host/x/", "http://joe:@host/x/", ""},
        {"http://host/x/", "http://host/x/", ""},
        {"/srv/products/", "/srv/products/", ""},
        // Without a scheme libcurl guesses "http://"; "http:" without a slash
        // is then the user.
        {"joe2:NoSch3me@127.0.0.1:8765/", "http://127.0.0.1:8765/", "NoSch3me"},
        {"http:joe2:pwH7@host/", "http://host/", "joe2:pwH7"},
        {"joe2:pwD9@host/d://x/", "http://host/d://x/", "pwD9"},
        {"joe2:pwV6@[::1]:8765/", "http://[::1]:8765/", "pwV6"},
        {"joe@host/", "joe@host/", ""},
        {"ftp://joe:@h/", "ftp://joe:@h/", ""},
        // libcurl reads no login from these, yet they look as if they held one.
        {"file://joe2:pwF7@host:8765/", "", "pwF7"},
        {"http://joe2:ab#Hq7c@127.0.0.1:8765/", "", "ab#Hq7c"},
        {"http://joe2:ab?Qm7@h/", "", "ab?Qm7"},
        {"http://joe2:ab/Sl7@h/", "", "ab/Sl7"},
        {"http://joe2:ab Bl7@h/", "", "ab Bl7"},
        {"http://joe2@h/path@x/", "", ""},
        {"http://joe:at@Sign4@host/", "", "at@Sign4"},
        {"http:////joe:fourSl6@host/", "", "fourSl6"},
        {"http://host/x?next=ftp://u:Inner7@g/", "", "Inner7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        const CurlParse curl = curlParse(c.location);
        // Every form of the password is hidden by the mask of a location, by
        // the log's mask where a scheme starts it and no blank ends it in a
        // line, and by the command-line mask, alone or as an option's value.
        EXPECT_FALSE(shows(maskLocation(c.location), c.password)) << maskLocation(c.location);
        if (loginStart(c.location) > 0 && std::string(c.location).find(' ') == std::string::npos) {
            EXPECT_FALSE(shows(maskUrlCredentials(c.location), c.password)) << maskUrlCredentials(c.location);
        }
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"installer", c.location},
              std::vector<std::string>{"installer", "--source", c.location},
              std::vector<std::string>{"installer", std::string("--source=") + c.location}})
            EXPECT_FALSE(shows(maskCommandLineSecrets(words).back(), c.password));
        if (!*c.bare) {
            EXPECT_TRUE(curl.password.empty()) << "libcurl reads a password: " << curl.password;
            EXPECT_TRUE(readUrlLogin(c.location).unreadable);
            // Refused as given and as the fixed source location spells it.
            for (const std::string& location : {std::string(c.location), SourceUrl(c.location).text()}) {
                try {
                    splitUrlCredentials(location);
                    ADD_FAILURE() << "not refused: " << location;
                } catch (const error& e) {
                    EXPECT_FALSE(shows(e.getText(), c.password)) << e.getText();
                }
            }
            continue;
        }
        const UrlCredentials parts = splitUrlCredentials(c.location);
        EXPECT_EQ(c.bare, parts.url);
        EXPECT_EQ(c.password, parts.password);
        if (!curl.ok)
            continue;
        EXPECT_EQ(curl.password, parts.password);
        if (!parts.password.empty()) {
            EXPECT_EQ(curl.user, parts.user);
            // The rebuilt location is the same place, with no login left.
            const CurlParse bare = curlParse(parts.url);
            EXPECT_TRUE(bare.ok);
            EXPECT_EQ("", bare.user + bare.password);
            EXPECT_EQ(curl.host + curl.port + curl.path + curl.query, bare.host + bare.port + bare.path + bare.query);
            // The fixed source location is spelt so that APT, zypper and the
            // mask find the login where libcurl does.
            const std::string fixed = SourceUrl(c.location).text();
            EXPECT_EQ(curl.password, curlParse(fixed).password) << fixed;
            EXPECT_EQ(parts.password, splitUrlCredentials(fixed).password) << fixed;
        }
    }
}

} // namespace
