#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/options_builder.h"
#include "option_sources_fixture.h"
#include "run/self_upgrade_proxy_handover.h"
#include "support/failure.h"
#include "support/stderr_capture.h"

namespace {

class OptionsBuilder : public test::OptionSourcesTest {
protected:
    void writeSettings(const std::string& text)
    {
        boost::filesystem::create_directories(home.file(".quillmate"));
        home.write(".quillmate/options.ini", text);
    }

    std::string build(std::vector<std::string> words, error* failure = nullptr)
    {
        words.insert(words.begin(), "brimcore_installer");
        options = Options();
        test::StderrCapture quiet;
        const std::string text = test::failureOf([&] { buildOptions(options, words, home.path()); }, failure);
        return text == "no failure" ? "" : text;
    }

    Options options;
};

TEST_F(OptionsBuilder, LaterSourcesWin)
{
    home.write(".quillmaterc", "PROXY_HOST=from-rc\nPROXY_USER=rc-user\nDEBUG=no\n");
    setenv("ORVANE_INSTALLER_DEBUG", "", 1);
    writeSettings("[orvane]\nport=\"1\"\nkept=\"saved\"\n");
    ASSERT_EQ(build({"--proxy-host", "from-command-line", "--set-option", "port=2"}), "");
    EXPECT_EQ(options.proxyHost, "from-command-line");
    EXPECT_EQ(options.proxyUser, "rc-user");
    EXPECT_TRUE(options.debug);
    EXPECT_EQ(options.componentOptions["orvane"],
              (std::map<std::string, std::string>{{"kept", "saved"}, {"port", "2"}}));
}

// A restart hands the command line's proxy password over in the environment:
// it is taken out of it at once and outranks the rc file like the command line.
TEST_F(OptionsBuilder, AHandedOverProxyPasswordIsTakenOutAndOutranksTheRcFile)
{
    home.write(".quillmaterc", "PROXY_PASSWORD=from-rc\n");
    setenv(SelfUpgrade::proxyPasswordVariable, "handed-over", 1);
    SelfUpgrade::takeHandedOverProxyPassword();
    EXPECT_EQ(nullptr, getenv(SelfUpgrade::proxyPasswordVariable));
    ASSERT_EQ(build({"--proxy-host", "h"}), "");
    EXPECT_EQ(options.proxyPassword, "handed-over");
    ASSERT_EQ(build({"--proxy-password", "typed"}), "");
    EXPECT_EQ(options.proxyPassword, "typed");

    SelfUpgrade::takeHandedOverProxyPassword();
    ASSERT_EQ(build({"--proxy-host", "h"}), "");
    EXPECT_EQ(options.proxyPassword, "from-rc");
}

TEST_F(OptionsBuilder, TheWebSecretNarrowsTheTiersAfterEverySource)
{
    setenv("WEB_SECRET", "s", 1);
    ASSERT_EQ(build({}), "");
    EXPECT_EQ(options.releaseTiers, (std::vector<std::string>{"stable", "release"}));
    ASSERT_EQ(build({"--tier", "stable"}), "");
    EXPECT_EQ(options.releaseTiers, (std::vector<std::string>{"stable"}));
    ASSERT_EQ(build({"--all-versions"}), "");
    EXPECT_TRUE(options.releaseTiers.empty());
    home.write(".quillmaterc", "RELEASE_TIERS_FILTER=current\n");
    ASSERT_EQ(build({}), "");
    EXPECT_EQ(options.releaseTiers, (std::vector<std::string>{"current"}));
}

TEST_F(OptionsBuilder, OnlyRcFileErrorsGetTheRcLine)
{
    const std::string rcSyntax = Messages::getMessage("err_rc_syntax") + "\n";
    struct Case {
        const char* rc;
        const char* settings;
        std::vector<std::string> words;
        std::string text;
    } cases[] = {
        {"TARGET=\"/t\n", "", {}, rcSyntax + Messages::getMessage("err_noquote_closed") + "\n"},
        {"DEBUG=maybe\n", "", {}, rcSyntax + formatMessage("err_bool_val", "maybe", "DEBUG") + "\n"},
        {"", "k=v\n", {}, "broken component options.ini file: [prod_id] must precede any name=val lines\n"},
        {"", "", {"--bogus"}, Messages::getMessage("err_unkn_option") + "\n"},
        {"", "", {"--show-options"}, "Option --show-options have effect only with --show-components\n\n"},
    };
    for (const Case& c : cases) {
        home.write(".quillmaterc", c.rc);
        writeSettings(c.settings);
        EXPECT_EQ(build(c.words), c.text) << c.rc << c.settings;
    }
}

TEST_F(OptionsBuilder, RcFileErrorsFillTheCodesStillUnset)
{
    home.write(".quillmaterc", "TARGET=\"/t\n");
    error e;
    build({}, &e);
    EXPECT_EQ(e.getClass(), error::e_user);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
}

// Options::instance with the full builder, reading a private home directory.
std::string privateHome;

void buildFromPrivateHome(Options& o)
{
    buildOptions(o, Options::arguments(), privateHome);
}

TEST_F(OptionsBuilder, AFailedBuildLeavesTheDefaults)
{
    privateHome = home.path();
    home.write(".quillmaterc", "PROXY_HOST=from-rc\n");
    std::vector<std::string> words = {"brimcore_installer", "--show-components", "--bogus"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    Options::setArguments(static_cast<int>(argv.size()), argv.data());
    Options::setBuilder(buildFromPrivateHome);
    Options::reset();

    test::StderrCapture quiet;
    EXPECT_EQ(test::failureOf([] { Options::instance(); }), Messages::getMessage("err_unkn_option") + "\n");
    EXPECT_EQ(Options::instance().mode, Options::mode_text_wizard);
    EXPECT_EQ(Options::instance().command, Options::cmd_none);
    EXPECT_EQ(Options::instance().proxyHost, "");

    Options::setBuilder(nullptr);
    Options::reset();
    Options::setArguments(0, nullptr);
}

} // namespace
