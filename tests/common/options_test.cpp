#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/home_dir.h"
#include "common/messages.h"
#include "common/options.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> tiers(const Options& o)
{
    return o.releaseTiers;
}

TEST(Options, DefaultsWithoutAnySource)
{
    const Options o;
    EXPECT_EQ(o.mode, Options::mode_text_wizard);
    EXPECT_EQ(o.command, Options::cmd_none);
    EXPECT_EQ(tiers(o), (std::vector<std::string>{"stable", "release", "current"}));
    EXPECT_TRUE(o.releaseTiersDefault);
    EXPECT_EQ(o.proxyPort, 3128);
    EXPECT_EQ(o.target, get_home_dir() + "/brimcore");
    EXPECT_EQ(o.source.text(), Options::defaultSourceLocation);
    EXPECT_TRUE(o.selfUpgrade && o.checkDiskSpace && o.allowUp2date && o.launchBrowser && o.useOrvaneUpdates);
    EXPECT_FALSE(o.debug || o.downloadOnly || o.withoutSsl || o.showOptions || o.noDaemon || o.useYum);
    EXPECT_TRUE(o.releaseSelections.empty() && o.componentSelections.empty() && o.additionalSources.empty());
    EXPECT_TRUE(o.proxyHost.empty() && o.sslCert.empty() && o.webDefaultPage.empty());
}

TEST(Options, SetTiersSplitsAtEveryComma)
{
    struct Case {
        const char* text;
        std::vector<std::string> tiers;
    } cases[] = {
        {"", {}},
        {"stable", {"stable"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {" a , b", {" a ", " b"}},
    };
    for (const Case& c : cases) {
        Options o;
        o.setTiers(c.text);
        EXPECT_EQ(o.releaseTiers, c.tiers) << c.text;
        EXPECT_FALSE(o.releaseTiersDefault) << c.text;
    }
}

TEST(Options, AddSourceAcceptsThreeOrFiveItems)
{
    Options o;
    o.addSource("repodata,1,http://repo/a", false);
    o.addSource("directory, 20, \"/srv/my repo\", user, \"pass word\"", false);
    ASSERT_EQ(o.additionalSources.size(), 2u);
    const Options::AdditionalSource& first = o.additionalSources[0];
    EXPECT_EQ(first.type + "|" + std::to_string(first.priority) + "|" + first.url, "repodata|1|http://repo/a");
    EXPECT_TRUE(first.user.empty() && first.password.empty());
    const Options::AdditionalSource& second = o.additionalSources[1];
    EXPECT_EQ(second.type + "|" + std::to_string(second.priority) + "|" + second.url + "|" + second.user + "|"
                  + second.password,
              "directory|20|/srv/my repo|user|pass word");
}

TEST(Options, AddSourceWithAKnownUrlReplacesThatEntry)
{
    Options o;
    o.addSource("repodata,5,http://repo/a", false);
    o.addSource("repodata,6,http://repo/b", false);
    o.addSource("directory,7,http://repo/a,u,p", false);
    ASSERT_EQ(o.additionalSources.size(), 2u);
    EXPECT_EQ(o.additionalSources[0].type, "directory");
    EXPECT_EQ(o.additionalSources[0].priority, 7);
    EXPECT_EQ(o.additionalSources[0].password, "p");
    EXPECT_EQ(o.additionalSources[1].url, "http://repo/b");
}

TEST(Options, AddSourceTakesTheCommandLinePasswordFromTheEnvironment)
{
    setenv("BRIM_TEST_SOURCE_PASSWORD", "from-env", 1);
    unsetenv("BRIM_TEST_UNSET_PASSWORD");
    Options o;
    o.addSource("repodata,1,http://repo/a,user,BRIM_TEST_SOURCE_PASSWORD", true);
    o.addSource("repodata,1,http://repo/b,user,\"\"", true);
    EXPECT_EQ(o.additionalSources[0].password, "from-env");
    EXPECT_EQ(o.additionalSources[1].password, "");

    error e;
    const std::string text = "repodata,1,http://repo/c,user,BRIM_TEST_UNSET_PASSWORD";
    EXPECT_EQ(test::failureOf([&] { o.addSource(text, true); }, &e),
              formatMessage("err_src_args", text) + "\n"
                  + "Can't get password from environment variable BRIM_TEST_UNSET_PASSWORD"
                  + " - variable is not defined\n");
    EXPECT_EQ(e.getClass(), error::e_user);
    unsetenv("BRIM_TEST_SOURCE_PASSWORD");
}

TEST(Options, AddSourceRefusals)
{
    struct Case {
        const char* text;
        const char* reason;
    } cases[] = {
        {"repodata,1", "err_bad_src_nargs"},
        {"repodata,1,http://x,user", "err_bad_src_nargs"},
        {"a,1,b,c,d,e", "err_bad_src_nargs"},
        {"repodata 1,http://x", "err_csv_no_quote"},
    };
    for (const Case& c : cases) {
        Options o;
        error e;
        EXPECT_EQ(test::failureOf([&] { o.addSource(c.text, true); }, &e),
                  formatMessage("err_src_args", c.text) + "\n" + Messages::getMessage(c.reason) + "\n")
            << c.text;
        EXPECT_EQ(e.getClass(), error::e_user) << c.text;
        EXPECT_EQ(e.getSupport(), error::su_maybe) << c.text;
        EXPECT_TRUE(o.additionalSources.empty());
    }
}

// Both forms take priorities from 1 to 999 only; a number that does not fit an
// int must not wrap into the range.
TEST(Options, AddSourcePriorityRange)
{
    const struct {
        const char* priority;
        int taken; // 0: refused with err_src_priority
    } cases[] = {
        {"1", 1}, {"999", 999}, {"+7", 7}, {"007", 7},
        {"0", 0}, {"1000", 0}, {"-7", 0}, {"4294967297", 0}, {"4294967296", 0},
        {"99999999999999999999999", 0}, {"high", 0}, {"12-3", 0}, {"+", 0}, {"\"\"", 0}, {"1e2", 0},
    };
    for (const auto& c : cases) {
        for (const std::string tail : {"", ",user,pw"}) {
            const std::string text = std::string("repodata,") + c.priority + ",http://x" + tail;
            Options o;
            const std::string failure = test::failureOf([&] { o.addSource(text, false); });
            if (c.taken) {
                EXPECT_EQ(failure, "no failure") << text;
                ASSERT_EQ(o.additionalSources.size(), 1u) << text;
                EXPECT_EQ(o.additionalSources[0].priority, c.taken) << text;
            } else {
                EXPECT_EQ(failure, formatMessage("err_src_args", tail.empty() ? text : "repodata," + std::string(c.priority) + ",http://x,user,***") + "\n"
                                       + Messages::getMessage("err_src_priority") + "\n")
                    << text;
                EXPECT_TRUE(o.additionalSources.empty()) << text;
            }
        }
    }
}

TEST(Options, AddSourceErrorsHideAnRcPassword)
{
    Options o;
    const std::string text = test::failureOf([&] { o.addSource("repodata,0,http://x,user,s3cret", false); });
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_NE(text.find(formatMessage("err_src_args", "repodata,0,http://x,user,***")), std::string::npos) << text;

    // On the command line the fifth item names a variable; a URL's password is hidden in either form.
    for (bool fromCommandLine : {true, false}) {
        const std::string shown = test::failureOf(
            [&] { o.addSource("repodata,0,http://admin:s3cret@x/", fromCommandLine); });
        EXPECT_NE(shown.find(formatMessage("err_src_args", "repodata,0,http://admin:***@x/")), std::string::npos)
            << shown;
    }
}

TEST(Options, IsProdIDSelectedMatchesExactly)
{
    Options o;
    test::LogCapture log(3);
    EXPECT_FALSE(o.isProdIDSelected("orvane"));
    o.releaseSelections.push_back(Options::ReleaseSelection(Options::ReleaseSelection::latest, "orvane"));
    o.releaseSelections.push_back(Options::ReleaseSelection("", "10.4"));
    EXPECT_TRUE(o.isProdIDSelected("orvane"));
    EXPECT_TRUE(o.isProdIDSelected(""));
    EXPECT_FALSE(o.isProdIDSelected("orvan"));
    EXPECT_EQ(log.text(), "Options::isProdIDSelected: orvane 0\nOptions::isProdIDSelected: orvane 1\n"
                          "Options::isProdIDSelected: ~empty 1\nOptions::isProdIDSelected: orvan 0\n");
}

TEST(Options, AnExplicitReleaseSelectionNeedsAnId)
{
    error e;
    const std::string text = test::failureOf([] { Options::ReleaseSelection("orvane", ""); }, &e);
    EXPECT_EQ(text, internalError("Options", 100).getText());
    EXPECT_EQ(e.getClass(), error::e_internal);
}

} // namespace
