#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "main/option_validation.h"
#include "option_sources_fixture.h"
#include "support/failure.h"

namespace {

class OptionValidation : public test::OptionSourcesTest {
protected:
    std::string check(Options& o, error* failure = nullptr)
    {
        const std::string text = test::failureOf([&] { validate(o); }, failure);
        return text == "no failure" ? "" : text;
    }
};

const char* const showOptionsAlone = "Option --show-options have effect only with --show-components\n\n";
const char* const patchesExclusive = "Options --reinstall-patch and --skip-patch are mutually exclusive\n\n";
const char* const uninstallAlone = "Option --interactive-uninstall has effect only with --remove-everything\n\n";

TEST_F(OptionValidation, RefusesCombinationsThatCannotWork)
{
    struct Case {
        bool showOptions;
        int command;
        bool reinstallPatch;
        bool skipPatch;
        bool interactiveUninstall;
        bool removeEverything;
        const char* text;
    } cases[] = {
        {false, 0, false, false, false, false, ""},
        {true, Options::cmd_show_components, false, false, false, false, ""},
        {true, Options::cmd_none, false, false, false, false, showOptionsAlone},
        {true, Options::cmd_show_releases, false, false, false, false, showOptionsAlone},
        {false, 0, true, false, false, false, ""},
        {false, 0, false, true, false, false, ""},
        {false, 0, true, true, false, false, patchesExclusive},
        {false, 0, false, false, true, false, uninstallAlone},
        {false, 0, false, false, true, true, ""},
        {true, 0, true, true, true, false, showOptionsAlone},
        {false, 0, true, true, true, false, patchesExclusive},
    };
    for (const Case& c : cases) {
        Options o;
        o.showOptions = c.showOptions;
        o.command = c.command;
        o.reinstallPatch = c.reinstallPatch;
        o.skipPatch = c.skipPatch;
        o.interactiveUninstall = c.interactiveUninstall;
        o.removeEverything = c.removeEverything;
        error e;
        EXPECT_EQ(check(o, &e), c.text) << &c - cases;
        if (*c.text) {
            EXPECT_EQ(e.getClass(), error::e_internal);
            EXPECT_EQ(e.getSupport(), error::su_maybe);
        }
    }
}

TEST_F(OptionValidation, TheWebInterfaceNeedsAnExistingCertificate)
{
    const std::string cert = home.write("cert.pem", "certificate");
    const std::string missing = home.file("missing.pem");
    struct Case {
        int mode;
        std::string sslCert;
        std::string text;
    } cases[] = {
        {Options::mode_web_interface, cert, ""},
        {Options::mode_web_interface, missing, formatMessage("err_misfile", missing) + "\n"},
        {Options::mode_web_interface, "http://host/cert.pem",
         formatMessage("err_misfile", "http://host/cert.pem") + "\n"},
        {Options::mode_web_interface, "ftp://" + cert, formatMessage("err_misfile", "ftp://" + cert) + "\n"},
        {Options::mode_batch, missing, ""},
        {Options::mode_text_wizard, missing, ""},
    };
    for (const Case& c : cases) {
        Options o;
        o.mode = c.mode;
        o.sslCert = c.sslCert;
        error e;
        EXPECT_EQ(check(o, &e), c.text) << c.sslCert;
        EXPECT_EQ(o.sslCert, c.sslCert);
        if (!c.text.empty()) {
            EXPECT_EQ(e.getClass(), error::e_user);
            EXPECT_EQ(e.getReportCode(), error::r_again);
        }
    }
}

TEST_F(OptionValidation, WithoutTlsNoCertificateIsTaken)
{
    Options o;
    o.mode = Options::mode_web_interface;
    o.withoutSsl = true;
    EXPECT_EQ(check(o), "");
    EXPECT_EQ(o.sslCert, "");
}

TEST_F(OptionValidation, TheShowOptionsCheckComesBeforeTheCertificate)
{
    Options o;
    o.mode = Options::mode_web_interface;
    o.showOptions = true;
    o.sslCert = home.file("missing.pem");
    EXPECT_EQ(check(o), showOptionsAlone);
}

TEST_F(OptionValidation, TheWebSecretNarrowsOnlyTheBuiltInTiers)
{
    struct Case {
        const char* secret; // null: unset
        const char* tiers;  // null: the built-in ones stay
        std::vector<std::string> expected;
    } cases[] = {
        {"s", nullptr, {"stable", "release"}},
        {"s", "stable", {"stable"}},
        {"s", "", {}},
        {nullptr, nullptr, {"stable", "release", "current"}},
        {"", nullptr, {"stable", "release", "current"}},
    };
    for (const Case& c : cases) {
        if (c.secret)
            setenv("WEB_SECRET", c.secret, 1);
        else
            unsetenv("WEB_SECRET");
        Options o;
        if (c.tiers)
            o.setTiers(c.tiers);
        applyTierDefault(o);
        EXPECT_EQ(o.releaseTiers, c.expected) << (c.secret ? c.secret : "unset") << " " << (c.tiers ? c.tiers : "-");
    }
}

} // namespace
