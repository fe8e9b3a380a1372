// Which form of machine entry the installed APT matches, at the release
// boundaries: none before 1.8, "host/path" up to 1.9.4, "scheme://host/path"
// from 1.9.5.
#include <gtest/gtest.h>

#include <string>

#include "configurators/apt_auth_file.h"

namespace {

TEST(AptAuthForm, EachAptReleaseGetsTheMachineTokenItMatches)
{
    const struct {
        const char* apt;
        const char* uri;
        const char* token; // "" when the line keeps its password instead
    } cases[] = {
        {"", "http://h/r", ""},
        {"1.7.9", "http://h/r", ""},
        {"1.8.0", "http://h:8080/r", "h:8080/r"},
        {"1.8.2+deb10u1", "https://h/r", "h/r"},
        {"1.8.2", "ftp://h/r", ""},
        {"1.9.4", "http://h/r", "h/r"},
        {"1.9.5", "http://h/r", "http://h/r"},
        {"1.9.5", "ftp://h/r", "ftp://h/r"},
        {"2.6.1", "https://h:8443/r", "https://h:8443/r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.token, aptMachineToken(c.uri, aptAuthFormFor(c.apt))) << c.apt << " " << c.uri;
}

} // namespace
