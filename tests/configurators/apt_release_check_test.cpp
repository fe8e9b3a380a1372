#include <map>
#include <string>

#include <gtest/gtest.h>

#include "configurators/apt_fixture.h"
#include "configurators/apt_release_check.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::AptTest;

TEST(AptReleaseCheck, PrefixOfTheSystemVersion)
{
    struct Case {
        const char* vendor;
        const char* version;
        const char* prefix;
    } const cases[] = {
        {"Debian", "5.0.4", "5.0"},  {"Debian", "6.0.10", "6.0"}, {"Debian", "12.11", "12"},
        {"Debian", "12", "12"},      {"Debian", "7.11", "7"},     {"Debian", "6.0", "6.0"},
        {"Ubuntu", "22.04", "22.04"}, {"Ubuntu", "12.04.5", "12.04"}, {"Debian", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(aptReleasePrefix(c.vendor, c.version), c.prefix) << c.vendor << " " << c.version;
}

TEST(AptReleaseCheck, ReleaseVersionsAgainstPrefixes)
{
    struct Case {
        const char* v;
        const char* prefix;
        bool matches;
    } const cases[] = {
        {"12.15", "12", true}, {"12", "12", true},      {"12-updates", "12", true}, {"120", "12", false},
        {"11.9", "12", false}, {"5.0.8", "5.0", true},  {"5.01", "5.0", false},     {"22.04", "22.04", true},
        {"12.15", "12.1", false}, {"anything", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(releaseMatches(c.v, c.prefix), c.matches) << c.v << " " << c.prefix;
}

TEST(AptReleaseCheck, ReleaseLinesAreReadAsFields)
{
    std::map<std::string, std::string> fields;
    ASSERT_TRUE(parseReleaseLine(
        "     release v=12.15,o=Debian,a=oldstable,n=bookworm,l=Debian,c=main,b=amd64", fields));
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"v", "12.15"}, {"o", "Debian"}, {"a", "oldstable"}, {"n", "bookworm"},
                          {"l", "Debian"}, {"c", "main"}, {"b", "amd64"}}));
    ASSERT_TRUE(parseReleaseLine("release v=1.0,o=Debian Backports,l=Debian Backports,c=non-free", fields));
    EXPECT_EQ(fields["o"], "Debian Backports");
    EXPECT_FALSE(parseReleaseLine("     release a=now", fields));
    EXPECT_FALSE(parseReleaseLine(" 500 http://deb.debian.org/debian bookworm/main amd64 Packages", fields));
}

TEST(AptReleaseCheck, SectionsOfEveryReleaseLineAndTheVersionMatch)
{
    AptReleaseScan scan;
    // The section is not the last field on bookworm: it still counts.
    scanPolicyLine("     release v=11.9,o=Debian,n=bullseye,c=contrib,b=amd64", "12", scan);
    EXPECT_FALSE(scan.found);
    scanPolicyLine("     release v=12,o=Debian,n=bookworm-security,c=main,b=amd64", "12", scan);
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scan.sections, (std::set<std::string>{"contrib", "main"}));

    AptReleaseScan lenny;
    scanPolicyLine("     release v=5.0.8,o=Debian,a=oldstable,n=lenny,l=Debian,c=main", aptReleasePrefix("Debian", "5.0.4"),
                   lenny);
    EXPECT_TRUE(lenny.found);
    EXPECT_EQ(lenny.sections, std::set<std::string>{"main"});
}

TEST_F(AptTest, TheReleaseCheckPassesOnBookwormWithWarningsForMissingSections)
{
    test::LogCapture log(0);
    DebianAPTConfigurator& c = make();
    c.checkSourceForCurrentRelease();
    EXPECT_NE(log.text().find("Warning: not connected 'contrib' repository section"), std::string::npos);
    EXPECT_NE(log.text().find("Warning: not connected 'non-free' repository section"), std::string::npos);
    EXPECT_FALSE(c.cdromSourceSeen());
}

TEST_F(AptTest, ANewerPointReleaseAloneServesTheSystem)
{
    stand.setPolicy("     release v=12.15,o=Debian,a=oldstable,n=bookworm,l=Debian,c=main,b=amd64\n");
    EXPECT_EQ(test::failureOf([&] { make().checkSourceForCurrentRelease(); }), "no failure");
}

TEST_F(AptTest, NoSourceForTheReleaseNamesItAndShowsThePolicy)
{
    const std::string policy = " 500 http://deb.debian.org/debian bullseye/main amd64 Packages\n"
                               "     release v=11.9,o=Debian,n=bullseye,c=main,b=amd64\n";
    stand.setPolicy(policy);
    error raised;
    EXPECT_EQ(test::failureOf([&] { make().checkSourceForCurrentRelease(); }, &raised),
              "Not found source for system packages (release 12.11) in APT software sources configuration:\n" +
                  policy + "\n");
    EXPECT_EQ(raised.getClass(), 0);
}

TEST_F(AptTest, ACdromSourceIsNoted)
{
    stand.setPolicy(std::string(bookwormPolicy) +
                    " 500 cdrom://[Debian GNU/Linux 12.11.0 _Bookworm_] bookworm/main amd64 Packages\n");
    DebianAPTConfigurator& c = make();
    c.checkSourceForCurrentRelease();
    EXPECT_TRUE(c.cdromSourceSeen());
    // Only ever goes from false to true.
    stand.setPolicy(bookwormPolicy);
    c.checkSourceForCurrentRelease();
    EXPECT_TRUE(c.cdromSourceSeen());
}

TEST_F(AptTest, UbuntuWantsUniverseAndMultiverse)
{
    stand.setPolicy("     release v=22.04,o=Ubuntu,a=jammy,n=jammy,l=Ubuntu,c=universe,b=amd64\n");
    test::LogCapture log(0);
    DebianAPTConfigurator& c = make();
    c.opsys = Opsys("Linux", "Ubuntu", "22.04", "x86_64", "");
    c.checkSourceForCurrentRelease();
    EXPECT_EQ(log.text().find("'universe'"), std::string::npos);
    EXPECT_NE(log.text().find("Warning: not connected 'multiverse' repository section"), std::string::npos);
}

} // namespace
