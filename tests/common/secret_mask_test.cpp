#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/secret_mask.h"

namespace {

TEST(SecretMask, UrlsShowNoPasswordAndNothingElseChanges)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"http://user:pass@host/dir/", "http://user:***@host/dir/"},
        {"ftp://user:pass@host:21", "ftp://user:***@host:21"},
        {"https://user:p@ss:word@host/x", "https://user:***@host/x"},
        {"http://user@host/x", "http://user@host/x"},
        {"http://host/a@b:c", "http://host/a@b:c"},
        // An '@' past the authority is refused as a location; hiding more is harmless.
        {"http://host:8080/x?y=a:b@c", "http://host:***@c"},
        {"Failed 'http://a:b@h/f' and 'ftp://c:d@g/'", "Failed 'http://a:***@h/f' and 'ftp://c:***@g/'"},
        // A raw '#', '?' or '/' in a password ends the authority for libcurl, not here.
        {"GET http://joe2:ab#Hq7c@127.0.0.1:8765/x failed", "GET http://joe2:***@127.0.0.1:8765/x failed"},
        {"http://joe2:a?b/c@h/", "http://joe2:***@h/"},
        {"http://:secret@host/", "http://:***@host/"},
        {"HTTP://admin:secret@host", "HTTP://admin:***@host"},
        {"no url at all", "no url at all"},
        {"://", "://"},
        {"://@", "://@"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, maskUrlCredentials(c.text)) << c.text;
}

TEST(SecretMask, UrlsCanLeaveTheirPasswordOutAndKeepTheirUser)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"http://joe:pass@host/dir/", "http://joe@host/dir/"},
        {"ftp://joe:pass@host:21/", "ftp://joe@host:21/"},
        {"https://joe:p@ss:word@host/x", "https://joe@host/x"},
        {"http://joe@host/x", "http://joe@host/x"},
        {"http://:secret@host/", "http://@host/"},
        {"http://host:8080/x?y=a:b@c", "http://host@c"},
        // Without a scheme libcurl reads "http://" + text: "http" is the user.
        {"joe2:NoSch3me@127.0.0.1:8765/", "joe2@127.0.0.1:8765/"},
        {"http:joe2:pw@host/", "http@host/"},
        {"http://joe2:ab Hq7c@h/", "http://joe2@h/"},
        {"/srv/products/", "/srv/products/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, withoutUrlPasswords(c.text)) << c.text;
}

TEST(SecretMask, AUrlsCredentialsComeOffWhole)
{
    const struct {
        const char* text;
        const char* url;
        const char* user;
        const char* password;
    } cases[] = {
        {"http://joe:pass@host/dir/", "http://host/dir/", "joe", "pass"},
        {"http://joe:p%20w@host/", "http://host/", "joe", "p%20w"},
        {"http://:secret@host/", "http://host/", "", "secret"},
        {"http://joe@host/x", "http://joe@host/x", "", ""},
        {"http://joe:@host/x", "http://joe:@host/x", "", ""},
        {"/srv/products/", "/srv/products/", "", ""},
        {"/srv/a:b@c/", "/srv/a:b@c/", "", ""},
        {"joe2:NoSch3me@127.0.0.1:8765/", "http://127.0.0.1:8765/", "joe2", "NoSch3me"},
    };
    for (const auto& c : cases) {
        const UrlCredentials parts = splitUrlCredentials(c.text);
        EXPECT_EQ(c.url, parts.url) << c.text;
        EXPECT_EQ(c.user, parts.user) << c.text;
        EXPECT_EQ(c.password, parts.password) << c.text;
    }
}

TEST(SecretMask, SettingsHidePasswordsSourcePasswordsAndUrlPasswords)
{
    const struct {
        const char* name;
        const char* value;
        const char* shown;
    } cases[] = {
        {"PROXY_PASSWORD", "s3cret", "***"},
        {"Proxy_Password", "s3cret", "***"},
        {"admin_password_confirm", "s3cret", "***"},
        {"PROXY_PASWORD", "s3cret", "***"},
        {"db_passwd", "s3cret", "***"},
        {"DB_PWD", "s3cret", "***"},
        {"PROXY_USER", "s3cret", "s3cret"},
        {"PROXY_PASSWORD", "", ""},
        {"SOURCE", "http://admin:s3cret@host/dist/", "http://admin:***@host/dist/"},
        {"FREEBSD_PORTS_URL", "ftp://u:s3cret@h/ports.tgz", "ftp://u:***@h/ports.tgz"},
        {"TARGET", "/var/cache/q", "/var/cache/q"},
        {"ADDITIONAL_SOURCE", "repodata,5,http://x,user,s3cret", "repodata,5,http://x,user,***"},
        {"additional_source", "repodata,5,http://x,user,s3cret", "repodata,5,http://x,user,***"},
        {"ADDITIONAL_SOURCE", "repodata,5,http://u:s3cret@x/", "repodata,5,http://u:***@x/"},
        {"ADDITIONAL_SOURCE", "repodata,5,http://u:s3cret@x/,user,pw", "repodata,5,http://u:***@x/,user,***"},
        // A quoted item with a comma moves the cut forward: more is hidden, never less.
        {"ADDITIONAL_SOURCE", "repodata,1,http://x,user,\"p,w\"", "repodata,1,http://x,user,***"},
        {"ADDITIONAL_SOURCE", "a,1,u,\"us,er\",pw", "a,1,u,\"us,***"},
        {"ADDITIONAL_SOURCE", "repodata,1,http://x", "repodata,1,http://x"},
        {"ADDITIONAL_SOURCE", "repodata,5,joe:s3cret@x/,user,pw", "repodata,5,joe:***@x/,user,***"},
        // A setting is one location, blanks and all, with or without a scheme.
        {"SOURCE", "joe2:NoSch3me@127.0.0.1:8765/", "joe2:***@127.0.0.1:8765/"},
        {"SOURCE", "http://joe2:Pa Ss@host/", "http://joe2:***@host/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, maskSetting(c.name, c.value)) << c.name << "=" << c.value;
}

TEST(SecretMask, RawLinesHideTheValueEvenBehindEscapes)
{
    const struct {
        const char* name;
        const char* line;
        const char* shown;
    } cases[] = {
        {"PROXY_PASSWORD", "PROXY_PASSWORD s3cret", "PROXY_PASSWORD ***"},
        {"PROXY_PASSWORD", "  PROXY_PASSWORD # s3cret", "  PROXY_PASSWORD ***"},
        {"PROXY_PASSWORD", "PROXY_PASSWORD", "PROXY_PASSWORD"},
        {"ADDITIONAL_SOURCE", "ADDITIONAL_SOURCE x,1,u,user,s3cret", "ADDITIONAL_SOURCE ***"},
        {"ADDITIONAL_SOURCE", "ADDITIONAL_SOURCE \"x\\x2c1\\x2cu\\x2cuser\\x2cs3cret\"", "ADDITIONAL_SOURCE ***"},
        {"ADDITIONAL_SOURCE", "ADDITIONAL_SOURCE x,1,u", "ADDITIONAL_SOURCE x,1,u"},
        {"SOURCE", "SOURCE \"http://admin:s3cret\\x40host/\"", "SOURCE ***"},
        {"SOURCE", "SOURCE http://host/", "SOURCE http://host/"},
        {"TARGET", "TARGET /t", "TARGET /t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, maskSettingLine(c.name, c.line)) << c.line;
    EXPECT_EQ(hideSettingValue("PROXY_PASWORD", "PROXY_PASWORD = s3cret"), "PROXY_PASWORD ***");
}

TEST(SecretMask, CommandLinesHidePasswordOptionsSetOptionsAndUrls)
{
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> masked;
    } cases[] = {
        {{"p", "--proxy-password", "s3cret", "--debug"}, {"p", "--proxy-password", "***", "--debug"}},
        {{"p", "--proxy-password=s3cret"}, {"p", "--proxy-password=***"}},
        {{"p", "--proxy-pass", "s3cret"}, {"p", "--proxy-pass", "***"}},
        {{"p", "--proxy-pa=s3cret"}, {"p", "--proxy-pa=***"}},
        {{"p", "--proxy-p=s3cret"}, {"p", "--proxy-p=***"}},
        {{"p", "--proxy-password"}, {"p", "--proxy-password"}},
        // Misspelt or differently cased: refused by the parser, yet still logged.
        {{"p", "--Proxy-Password=s3cret"}, {"p", "--Proxy-Password=***"}},
        {{"p", "--admin-PASSWORD", "s3cret"}, {"p", "--admin-PASSWORD", "***"}},
        {{"p", "--proxy-passwd", "s3cret"}, {"p", "--proxy-passwd", "***"}},
        {{"p", "--proxy-port", "8080", "--proxy-user", "me"}, {"p", "--proxy-port", "8080", "--proxy-user", "me"}},
        {{"p", "--set-option", "admin_pw=s3cret"}, {"p", "--set-option", "admin_pw=***"}},
        {{"p", "--set-option= key = s3cret"}, {"p", "--set-option= key =***"}},
        {{"p", "--set-o", "\"key\"=s3cret"}, {"p", "--set-o", "***"}},
        {{"p", "--set-option", "key="}, {"p", "--set-option", "key="}},
        {{"p", "--source", "http://admin:s3cret@host/dist/"}, {"p", "--source", "http://admin:***@host/dist/"}},
        {{"p", "--source=http://admin:s3cret@host/"}, {"p", "--source=http://admin:***@host/"}},
        // Read whole as a location too, the list hides its URL's user as well.
        {{"p", "--add-source", "repodata,1,http://u:s3cret@x,u,PW_VAR"},
         {"p", "--add-source", "repodata,1,http:***@x,u,PW_VAR"}},
        {{"p", "--source", "joe2:NoSch3me@127.0.0.1:8765/"}, {"p", "--source", "joe2:***@127.0.0.1:8765/"}},
        {{"p", "--sou=http:joe2:pw@host/"}, {"p", "--sou=http:***@host/"}},
        {{"p", "--source", "http://joe2:ab Hq7c@h/"}, {"p", "--source", "http://joe2:***@h/"}},
        {{"p", "--source", "joe2:pw@host/d://x/"}, {"p", "--source", "joe2:***@host/d://x/"}},
        {{"p", "--", "--proxy-password", "x", "ftp://u:s3cret@h"}, {"p", "--", "--proxy-password", "x", "ftp://u:***@h"}},
        {{"--proxy-password", "x"}, {"--proxy-password", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskCommandLineSecrets(c.words), c.masked) << c.words.back();
}

} // namespace
