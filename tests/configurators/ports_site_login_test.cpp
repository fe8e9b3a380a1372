#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "configurators/ports_site_login.h"
#include "support/failure.h"

namespace {

// The entry as its netrc line; empty when there is none.
std::string shown(const std::optional<NetrcEntry>& entry)
{
    return entry ? netrcLine(*entry) : std::string();
}

TEST(PortsSiteLogin, TheSiteGoesWithoutTheLoginAndOnlyItsHostGetsItDecoded)
{
    struct Case {
        const char* location;
        const char* site;
        const char* netrc;
    } const cases[] = {
        {"http://gu:pass@h.example/p", "http://h.example/p", "machine h.example login gu password pass\n"},
        {"HTTPS://gu:pass@h.example:8443/p/", "https://h.example:8443/p/",
         "machine h.example login gu password pass\n"},
        {"ftp://gu:pass@h.example/pub", "ftp://h.example/pub", "machine h.example login gu password pass\n"},
        // Quotes are part of the password, as libcurl reads it; the fetch
        // library knows no quoting in the file either.
        {"http://gu:pa'ss@h.example/p", "http://h.example/p", "machine h.example login gu password pa'ss\n"},
        {"ftp://gu:pa\"ss@h.example/", "ftp://h.example/", "machine h.example login gu password pa\"ss\n"},
        // Escapes are undone; a ':' or '#' in the password is just a byte.
        {"http://g%75:p%40ss%3Aw%25%23@h.example/", "http://h.example/",
         "machine h.example login gu password p@ss:w%#\n"},
        {"ftp://gu:%C3%A9t%C3%A9@[::1]:2121/pub", "ftp://[::1]:2121/pub",
         "machine [::1] login gu password \xC3\xA9t\xC3\xA9\n"},
        // No password: the location as it is (a user alone is no secret, and
        // fetch takes it from the site), no entry.
        {"http://h.example/p", "http://h.example/p", ""},
        {"http://gu@h.example/p", "http://gu@h.example/p", ""},
        {"ftp://gu:@h.example/p", "ftp://gu:@h.example/p", ""},
        {"/srv/mirror/products", "/srv/mirror/products", ""},
        // A scheme the fetch library does not read a login for.
        {"sftp://gu:pass@h.example/p", "sftp://h.example/p", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(c.site, portsSite(c.location));
        EXPECT_EQ(c.netrc, shown(portsNetrcEntry(c.location)));
    }
    // An unescaped '@' in the password: libcurl reads no login from it, so
    // it goes nowhere.
    EXPECT_THROW(portsSite("http://gu:p@ss@h.example/"), error);
}

// The fetch library reads the file word by word: a blank would end the
// password early and start another token, a line break another entry.
TEST(PortsSiteLogin, ALoginTheFileCannotHoldAsOneWordIsRefusedMasked)
{
    Messages::init();
    for (const char* location :
         {"http://gu:Wq%20zK@h.example/", "http://gu:Wq%09zK@h.example/", "http://gu:Wq%0AzK@h.example/",
          "ftp://gu%0D:WqzK@h.example/", "ftp://gu:Wq%00zK@h.example/", "ftp://gu:Wq%7FzK@h.example/",
          "http://:WqzK@h.example/", "http://g%20u:WqzK@h.example/"}) {
        SCOPED_TRACE(location);
        error raised;
        const std::string text = test::failureOf([location] { portsNetrcEntry(location); }, &raised);
        EXPECT_NE(std::string::npos, text.find("h.example")) << text;
        EXPECT_NE(std::string::npos, text.find("ports tools")) << text;
        EXPECT_EQ(std::string::npos, text.find("Wq")) << text;
        EXPECT_EQ(errkind::user.eclass, raised.getClass());
        EXPECT_EQ(errkind::user.support, raised.getSupport());
    }
}

} // namespace
