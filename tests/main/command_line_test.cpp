#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/command_line.h"
#include "option_sources_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"

namespace {

class CommandLine : public test::OptionSourcesTest {
protected:
    // Parses `words` into a fresh `options`; the failure text, or "" on success.
    std::string parse(const std::vector<std::string>& words, error* failure = nullptr)
    {
        options = Options();
        test::Argv args(words);
        test::StderrCapture quiet;
        const std::string text = test::failureOf([&] { parseCommandLine(options, args.argc(), args.argv()); }, failure);
        diagnostics = quiet.text();
        return text == "no failure" ? "" : text;
    }

    Options options;
    std::string diagnostics;
};

std::string overridden(const char* option, const char* last)
{
    return formatMessage("err_cmd_override", option, last) + "\n";
}

TEST_F(CommandLine, ChoosesModeAndCommand)
{
    struct Case {
        std::vector<std::string> words;
        int mode;
        int command;
    } cases[] = {
        {{}, 0, 0},
        {{"--console-interface"}, 0, 0},
        {{"--web-interface"}, 2, 0},
        {{"--console-interface", "--web-interface"}, 2, 0},
        {{"--service-mode"}, 4, 0},
        {{"--version"}, 5, 0},
        {{"-v"}, 5, 0},
        {{"--print-version-of-this-binary"}, 6, 0},
        {{"--help"}, 7, 0},
        {{"--usage"}, 7, 0},
        {{"-h"}, 7, 0},
        {{"--show-additional-source-types"}, 8, 0},
        {{"--show-additional-sources"}, 9, 0},
        {{"--query-status"}, 10, 0},
        {{"--check-updates"}, 1, 1},
        {{"--show-all-releases"}, 1, 2},
        {{"--show-os-list"}, 1, 3},
        {{"--show-releases"}, 1, 4},
        {{"--show-installation-types"}, 1, 5},
        {{"--show-components"}, 1, 6},
        {{"--show-comp"}, 1, 6},
        {{"--show-packages"}, 1, 7},
        {{"--install-everything"}, 1, 8},
        {{"--install-component", "a", "--remove-component", "b"}, 1, 8},
        {{"--upgrade-installed-components", "--remove-package", "p"}, 1, 8},
        {{"--installation-type", "typical"}, 1, 8},
        {{"--remove-everything"}, 1, 8},
        {{"--enable-feedback"}, 1, 9},
        {{"--disable-feedback"}, 1, 10},
        {{"--set-feedback-product", "p"}, 1, 11},
        {{"--show-packages", "--install-component", "x"}, 1, 7},
        {{"--install-component", "x", "--show-packages"}, 1, 7},
        {{"--show-releases", "--show-releases"}, 1, 4},
        {{"--help", "--show-components"}, 1, 6},
        {{"-h", "--show-components"}, 1, 6},
        {{"--web-interface", "--show-components"}, 1, 6},
        {{"--show-components", "--set-user-interaction-mode=webUI"}, 2, 6},
        {{"--web-interface", "--set-user-interaction-mode", "textUI"}, 0, 0},
        {{"--mirror-os", "a", "--select-release-id", "r"}, -1, -1},
        {{"--select-release-id", "r", "--mirror-os", "a", "--mirror-os", "b"}, 3, 0},
    };
    for (const Case& c : cases) {
        const std::string text = parse(c.words);
        if (c.mode < 0) {
            EXPECT_NE(text, "") << c.words.size();
            continue;
        }
        EXPECT_EQ(text, "") << ::testing::PrintToString(c.words);
        EXPECT_EQ(options.mode, c.mode) << ::testing::PrintToString(c.words);
        EXPECT_EQ(options.command, c.command) << ::testing::PrintToString(c.words);
    }
}

TEST_F(CommandLine, RefusesConflictsAndUnknownWords)
{
    const std::string unknownOption = Messages::getMessage("err_unkn_option") + "\n";
    const std::string unknownArgs = Messages::getMessage("err_unkn_arg");
    // The error's one line ends with the last argument's line break; getText adds one.
    struct Case {
        std::vector<std::string> words;
        std::string text;
        int eclass;
    } cases[] = {
        {{"--show-components", "--show-releases"}, overridden("show-releases", "show-components"), error::e_user},
        {{"--show-components", "--help"}, overridden("help", "show-components"), error::e_user},
        {{"--show-components", "-h"}, overridden("help", "show-components"), error::e_user},
        {{"--web-interface", "-v"}, overridden("version", "web-interface"), error::e_user},
        {{"--web-interface", "--query-status"}, overridden("query-status", "web-interface"), error::e_user},
        {{"--web-interface", "--show-components", "--version"}, overridden("version", "web-interface"),
         error::e_user},
        {{"--enable-feedback", "--disable-feedback"}, overridden("disable-feedback", "enable-feedback"), error::e_user},
        {{"--install-everything", "--show-os-list"}, overridden("show-os-list", "install-everything"), error::e_user},
        {{"--select-release-id", "r", "--mirror-os", "a", "--web-interface"}, overridden("web-interface", "mirror-os"),
         error::e_user},
        {{"--install-everything", "--remove-everything"},
         Messages::getMessage("err_comp_sel_opts_conflict") + "\n", error::e_user},
        {{"--select-product-id", "p", "--install-component", "a", "--upgrade-installed-components"},
         Messages::getMessage("err_comp_sel_opts_conflict") + "\n", error::e_user},
        {{"--mirror-os", "a"}, Messages::getMessage("err_mirror_order") + "\n", error::e_user},
        {{"--set-user-interaction-mode=gui"}, "Invalid argument for option --set-user-interaction-mode=gui\n",
         error::e_internal},
        {{"--bogus"}, unknownOption, error::e_user},
        {{"--show"}, unknownOption, error::e_user},
        {{"--source"}, unknownOption, error::e_user},
        {{"--debug=yes"}, unknownOption, error::e_user},
        {{"-x"}, unknownOption, error::e_user},
        {{"stray", "--debug", "more"}, unknownArgs + "stray\nmore\n\n", 0},
        {{"--service-mode", "components"}, unknownArgs + "components\n\n", 0},
        {{"--debug", "--", "--web-interface"}, unknownArgs + "--web-interface\n\n", 0},
        {{"--select-release-id", ""}, internalError("Options", 100).getText(), error::e_internal},
    };
    for (const Case& c : cases) {
        error e;
        EXPECT_EQ(parse(c.words, &e), c.text) << ::testing::PrintToString(c.words);
        EXPECT_EQ(e.getClass(), c.eclass) << ::testing::PrintToString(c.words);
    }
}

TEST_F(CommandLine, RefusalCodesAndTheLibraryDiagnostic)
{
    error e;
    parse({"--bogus"}, &e);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_stable);
    EXPECT_EQ(e.getSupport(), error::su_maybe);
    EXPECT_NE(diagnostics.find("--bogus"), std::string::npos) << diagnostics;

    error stray;
    parse({"stray"}, &stray);
    EXPECT_EQ(stray.getReportCode() + stray.getState() + stray.getSupport(), 0);
}

// The library's own diagnostic would quote a mistyped password option whole;
// ours says the same with the secret masked, and error texts mask it too.
TEST_F(CommandLine, RefusalsShowNoSecret)
{
    const struct {
        std::vector<std::string> words;
        const char* said; // on standard error, after the program name; "" for none
        const char* refused; // the error text, besides its message id
    } cases[] = {
        {{"--Proxy-Password=s3cret"}, "unrecognized or ambiguous option '--Proxy-Password=***'", ""},
        {{"--proxy-p=s3cret"}, "unrecognized or ambiguous option '--proxy-p=***'", ""},
        {{"--bogus=http://u:s3cret@h/"}, "unrecognized or ambiguous option '--bogus=http://u:***@h/'", ""},
        {{"--debug=s3cret"}, "option '--debug' doesn't allow an argument", ""},
        {{"--proxy-password"}, "option '--proxy-password' requires an argument", ""},
        {{"-x"}, "invalid option -- 'x'", ""},
        {{"--check-updates", "http://u:s3cret@h/"}, "", "http://u:***@h/"},
        {{"--set-option", "admin_password s3cret"}, "", "admin_password ***"},
        {{"--add-source", "repodata,0,http://u:s3cret@h/"}, "", "repodata,0,http://u:***@h/"},
    };
    for (const auto& c : cases) {
        const std::string text = parse(c.words);
        const std::string shown = ::testing::PrintToString(c.words);
        EXPECT_NE(text, "") << shown;
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
        EXPECT_NE(text.find(c.refused), std::string::npos) << text;
        EXPECT_EQ(diagnostics.find("s3cret"), std::string::npos) << diagnostics;
        if (*c.said)
            EXPECT_EQ(diagnostics, std::string("brimcore_installer: ") + c.said + "\n") << shown;
        else
            EXPECT_EQ(diagnostics, "") << shown;
    }
}

TEST_F(CommandLine, SelectsReleasesPerProduct)
{
    ASSERT_EQ(parse({"--select-release-latest", "--select-release-id", "10.4", "--select-product-id", "p",
                     "--select-release-current", "--select-release-id", "2.0", "--check-updates"}),
              "");
    std::vector<std::string> seen;
    for (const Options::ReleaseSelection& s : options.releaseSelections)
        seen.push_back(s.productId + "/" + std::to_string(s.kind) + "/" + s.releaseId);
    EXPECT_EQ(seen, (std::vector<std::string>{"orvane/0/", "/2/10.4", "p/1/", "p/2/2.0", "p/1/"}));
    EXPECT_EQ(options.selectedReleaseIds, (std::vector<std::string>{"10.4", "2.0"}));

    struct Case {
        const char* option;
        size_t selections;
    } implied[] = {
        {"--show-releases", 1}, {"--remove-everything", 1}, {"--show-all-releases", 0}, {"--show-components", 0},
        {"--install-everything", 0},
    };
    for (const Case& c : implied) {
        ASSERT_EQ(parse({c.option}), "") << c.option;
        ASSERT_EQ(options.releaseSelections.size(), c.selections) << c.option;
        if (c.selections) {
            EXPECT_EQ(options.releaseSelections[0].productId + std::to_string(options.releaseSelections[0].kind),
                      "orvane1");
        }
    }
}

TEST_F(CommandLine, CollectsComponentRequestsPerProduct)
{
    ASSERT_EQ(parse({"--install-component", "a", "--remove-component", "b", "--install-component", "c",
                     "--select-product-id", "p", "--installation-type", "full", "--select-product-id", "q",
                     "--remove-everything", "--remove-package", "pkg1", "--remove-package", "pkg2"}),
              "");
    const Options::ComponentSelection& none = options.componentSelections[""];
    EXPECT_EQ(none.kind, Options::ComponentSelection::listed);
    EXPECT_EQ(none.toInstall, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(none.toRemove, (std::vector<std::string>{"b"}));
    EXPECT_EQ(options.componentSelections["p"].kind, Options::ComponentSelection::installation_type);
    EXPECT_EQ(options.componentSelections["p"].installationType, "full");
    EXPECT_EQ(options.componentSelections["q"].kind, Options::ComponentSelection::remove_everything);
    EXPECT_TRUE(options.removeEverything);
    EXPECT_EQ(options.packagesToRemove, (std::vector<std::string>{"pkg1", "pkg2"}));
    EXPECT_EQ(xmlStatusPrefix, "install_");

    ASSERT_EQ(parse({"--install-everything", "--select-product-id", "p", "--remove-everything"}), "");
    EXPECT_EQ(options.componentSelections[""].kind, Options::ComponentSelection::install_everything);
    EXPECT_EQ(options.componentSelections["p"].kind, Options::ComponentSelection::remove_everything);
}

TEST_F(CommandLine, PairsMirroredSystemsWithTheLastRelease)
{
    ASSERT_EQ(parse({"--select-release-id", "r", "--mirror-os", "a", "--mirror-os", "b", "--select-release-id", "s",
                     "--mirror-os", "c"}),
              "");
    EXPECT_EQ(options.mode, Options::mode_mirroring);
    EXPECT_EQ(options.mirrorList,
              (std::vector<std::pair<std::string, std::string>>{{"r", "a"}, {"r", "b"}, {"s", "c"}}));
}

TEST_F(CommandLine, SetsEverySetting)
{
    setenv("BRIM_TEST_PW", "env-pw", 1);
    ASSERT_EQ(parse({"--source", "http://mirrorhost/dist", "--target", "/srv/t", "--add-source",
                     "repodata,1,http://repo/,user,BRIM_TEST_PW", "--proxy-host", "ph", "--proxy-port=8080x",
                     "--proxy-user", "pu", "--proxy-password", "pp", "--ssl-cert", "/c.pem", "--cvsup-host", "ch",
                     "--notify-email", "a@b", "--set-feedback-product", "fp", "--source-type", "anything",
                     "--use-existing-ports"}),
              "");
    unsetenv("BRIM_TEST_PW");
    EXPECT_EQ(options.source.text(), "http://mirrorhost/dist/");
    EXPECT_EQ(options.target, "/srv/t");
    ASSERT_EQ(options.additionalSources.size(), 1u);
    EXPECT_EQ(options.additionalSources[0].password, "env-pw");
    EXPECT_EQ(options.proxyHost + options.proxyUser + options.proxyPassword, "phpupp");
    EXPECT_EQ(options.proxyPort, 8080);
    EXPECT_EQ(options.sslCert, "/c.pem");
    EXPECT_EQ(options.cvsupHost, "ch");
    EXPECT_EQ(options.notifyEmail, "a@b");
    EXPECT_EQ(options.feedbackProduct, "fp");

    ASSERT_EQ(parse({"--proxy-port", "abc"}), "");
    EXPECT_EQ(options.proxyPort, 0);
}

TEST_F(CommandLine, SwitchesSetTheirFields)
{
    struct Case {
        const char* option;
        bool Options::*field;
        bool value;
    } cases[] = {
        {"--install-system-only", &Options::installSystemOnly, true},
        {"--allow-kernel-install", &Options::allowKernelInstall, true},
        {"--disable-major-updates", &Options::disableMajorUpdates, true},
        {"--upgrade-system-packages", &Options::upgradeSystemPackages, true},
        {"--force-remove-packages-tree", &Options::forceRemovePackagesTree, true},
        {"--interactive-uninstall", &Options::interactiveUninstall, true},
        {"--show-options", &Options::showOptions, true},
        {"--skip-components-check", &Options::skipComponentsCheck, true},
        {"--skip-cleanup", &Options::skipCleanup, true},
        {"--reinstall-patch", &Options::reinstallPatch, true},
        {"--skip-patch", &Options::skipPatch, true},
        {"--truncate-log", &Options::truncateLog, true},
        {"--separate-logs", &Options::separateLogs, true},
        {"--no-daemon", &Options::noDaemon, true},
        {"--debug", &Options::debug, true},
        {"--no-space-check", &Options::checkDiskSpace, false},
        {"--disable-self-upgrade", &Options::selfUpgrade, false},
        {"--disable-browser", &Options::launchBrowser, false},
        {"--disable-orvane-sys-updates", &Options::useOrvaneUpdates, false},
        {"--without-ssl", &Options::withoutSsl, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse({c.option}), "") << c.option;
        EXPECT_EQ(options.*c.field, c.value) << c.option;
    }
    ASSERT_EQ(parse({"--without-ssl", "--with-ssl"}), "");
    EXPECT_FALSE(options.withoutSsl);
}

TEST_F(CommandLine, SetsTheProcessWideValues)
{
    ASSERT_EQ(parse({"--enable-xml-output", "--no-clear", "--override-os-name", "n", "--override-os-vendor", "v",
                     "--override-os-version", "1", "--override-os-arch", "x86_64", "--override-environment", "vz"}),
              "");
    EXPECT_TRUE(Reporter::xml_output);
    EXPECT_TRUE(noClearScreen);
    EXPECT_EQ(Opsys::override_name + Opsys::override_vendor + Opsys::override_version + Opsys::override_arch
                  + Opsys::override_environment,
              "nv1x86_64vz");
    EXPECT_EQ(xmlStatusPrefix, "");

    ASSERT_EQ(parse({"--query-status"}), "");
    EXPECT_EQ(xmlStatusPrefix, "query_");
}

TEST_F(CommandLine, ChoosesTiers)
{
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> tiers;
    } cases[] = {
        {{"--tier", "stable"}, {"stable"}},
        {{"--branch", "a,b"}, {"a", "b"}},
        {{"--all-versions"}, {}},
        {{"--tier", "a", "--skip-branch-filter"}, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(parse(c.words), "");
        EXPECT_EQ(options.releaseTiers, c.tiers);
        EXPECT_FALSE(options.releaseTiersDefault);
    }
}

TEST_F(CommandLine, ServiceModeDependsOnTheWebSecret)
{
    ASSERT_EQ(parse({"--service-mode=components"}), "");
    EXPECT_EQ(options.mode, Options::mode_service_launch);
    EXPECT_EQ(options.webDefaultPage, "components");
    EXPECT_STREQ(std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "components");

    setenv("WEB_SECRET", "s", 1);
    test::LogCapture log(2);
    ASSERT_EQ(parse({"--service-mode=update"}), "");
    EXPECT_EQ(options.mode, Options::mode_text_wizard);
    EXPECT_EQ(options.webDefaultPage, "update_components");
    EXPECT_STREQ(std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"), "update_components");
    EXPECT_NE(log.text().find("DEBUG: ignore option --service-mode because environment variable WEB_SECRET is "
                              "allready contains value.\n"),
              std::string::npos)
        << log.text();

    unsetenv("WEB_SECRET");
    unsetenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE");
    ASSERT_EQ(parse({"--service-mode=other"}), "");
    EXPECT_EQ(options.webDefaultPage, "");
    EXPECT_EQ(std::getenv("QM_WEB_UI_DEFAULT_PAGE_OVERRIDE"), nullptr);
}

TEST_F(CommandLine, SetOptionStoresComponentSettingsPerProduct)
{
    ASSERT_EQ(parse({"--set-option", "admin_email = \"a b\" # note", "--set-option=port=1", "--select-product-id", "p",
                     "--set-option", "port=2", "--set-option", "port=3", "--set-option", "# nothing"}),
              "");
    EXPECT_EQ(options.componentOptions["orvane"],
              (std::map<std::string, std::string>{{"admin_email", "a b"}, {"port", "1"}}));
    EXPECT_EQ(options.componentOptions["p"], (std::map<std::string, std::string>{{"", ""}, {"port", "3"}}));

    EXPECT_EQ(parse({"--set-option", "port"}), formatMessage("err_rc_line", "port") + "\n");
}

TEST_F(CommandLine, DeprecatedOptionsOnlyWarn)
{
    test::LogCapture log(1);
    ASSERT_EQ(parse({"--no-cvsup", "--supfile-or-url", "x"}), "");
    const std::string expected = formatMessage("warn_deprecated_option", "no-cvsup") + "\n"
                                 + formatMessage("warn_deprecated_option", "supfile-or-url") + "\n";
    EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
}

// The option keeps what it reads, as it always did, but says when it can be no port.
TEST_F(CommandLine, AProxyPortOutsideTheRangeIsKeptWithAWarning)
{
    const struct {
        const char* typed;
        int port;
        bool warned;
    } cases[] = {{"-5", -5, true}, {"0", 0, true}, {"abc", 0, true}, {"65536", 65536, true},
                 {"1", 1, false},  {"65535", 65535, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        test::LogCapture log(0);
        ASSERT_EQ(parse({"--proxy-port", c.typed}), "");
        EXPECT_EQ(c.port, options.proxyPort);
        const std::string warning =
            "Warning: the proxy port " + std::to_string(c.port) + " of --proxy-port is outside 1-65535\n";
        EXPECT_EQ(c.warned, log.text().find(warning) != std::string::npos) << log.text();
    }
}

TEST_F(CommandLine, LeavesTheCallersVectorAsTyped)
{
    test::Argv args({"stray", "--debug"});
    const std::vector<std::string> typed = args.words();
    test::StderrCapture quiet;
    test::failureOf([&] { parseCommandLine(options, args.argc(), args.argv()); });
    for (int i = 0; i < args.argc(); ++i)
        EXPECT_EQ(args.argv()[i], typed[i]);
}

} // namespace
