#include <gtest/gtest.h>

#include <string>

#include "system/url_mask.h"

namespace {

TEST(UrlMask, HidesEveryPasswordAndNothingElse)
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
        {"http://host:8080/x?y=a:b@c", "http://host:8080/x?y=a:b@c"},
        {"Failed 'http://a:b@h/f' and 'ftp://c:d@g/'", "Failed 'http://a:***@h/f' and 'ftp://c:***@g/'"},
        {"http://:secret@host/", "http://:***@host/"},
        {"no url at all", "no url at all"},
        {"://", "://"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, maskUrlCredentials(c.text)) << c.text;
}

} // namespace
