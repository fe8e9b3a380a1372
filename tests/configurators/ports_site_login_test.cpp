#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "configurators/ports_site_login.h"
#include "support/failure.h"

namespace {

// The variables as "NAME=VALUE" lines.
std::string shown(const std::vector<EnvironmentVariable>& variables)
{
    std::string text;
    for (const EnvironmentVariable& variable : variables)
        text += variable.name + "=" + variable.value + "\n";
    return text;
}

TEST(PortsSiteLogin, TheSiteGoesWithoutTheLoginAndTheFetchLibraryGetsItDecoded)
{
    struct Case {
        const char* location;
        const char* site;
        const char* variables;
    } const cases[] = {
        {"http://gu:pass@h.example/p", "http://h.example/p", "HTTP_AUTH=basic:*:gu:pass\n"},
        {"HTTPS://gu:pass@h.example:8443/p/", "https://h.example:8443/p/", "HTTP_AUTH=basic:*:gu:pass\n"},
        {"ftp://gu:pass@h.example/pub", "ftp://h.example/pub", "FTP_LOGIN=gu\nFTP_PASSWORD=pass\n"},
        // A quote is part of the password, as libcurl reads it.
        {"http://gu:pa'ss@h.example/p", "http://h.example/p", "HTTP_AUTH=basic:*:gu:pa'ss\n"},
        {"ftp://gu:pa\"ss@h.example/", "ftp://h.example/", "FTP_LOGIN=gu\nFTP_PASSWORD=pa\"ss\n"},
        // Escapes are undone; a ':' in the password stays after the user's.
        {"http://g%75:p%40ss%3Aw%25@h.example/", "http://h.example/", "HTTP_AUTH=basic:*:gu:p@ss:w%\n"},
        {"ftp://gu:a%20b@[::1]:2121/pub", "ftp://[::1]:2121/pub", "FTP_LOGIN=gu\nFTP_PASSWORD=a b\n"},
        // No password: the location as it is (a user alone is no secret, and
        // fetch takes it from the site), nothing in the environment.
        {"http://h.example/p", "http://h.example/p", ""},
        {"http://gu@h.example/p", "http://gu@h.example/p", ""},
        {"/srv/mirror/products", "/srv/mirror/products", ""},
        // A scheme the fetch library does not read a login for.
        {"sftp://gu:pass@h.example/p", "sftp://h.example/p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(c.site, portsSite(c.location));
        EXPECT_EQ(c.variables, shown(portsLoginVariables(c.location)));
    }
    // An unescaped '@' in the password: libcurl reads no login from it, so
    // it goes nowhere.
    EXPECT_THROW(portsSite("http://gu:p@ss@h.example/"), error);
}

TEST(PortsSiteLogin, ALineBreakOrNulInTheLoginIsRefusedMasked)
{
    Messages::init();
    for (const char* location : {"http://gu:pa%0Ass@h.example/", "ftp://gu%0D:pass@h.example/",
                                 "ftp://gu:pa%00ss@h.example/"}) {
        SCOPED_TRACE(location);
        error raised;
        const std::string text = test::failureOf([location] { portsLoginVariables(location); }, &raised);
        EXPECT_NE(std::string::npos, text.find("line break")) << text;
        EXPECT_EQ(std::string::npos, text.find("pa%")) << text;
        EXPECT_EQ(std::string::npos, text.find("pass")) << text;
        EXPECT_EQ(errkind::broken_data.eclass, raised.getClass());
        EXPECT_EQ(errkind::broken_data.support, raised.getSupport());
    }
}

} // namespace
