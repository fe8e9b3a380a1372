#include <string>

#include <gtest/gtest.h>

#include "catalogue/catalogue_hooks.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/options.h"
#include "release_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::centos5;
using test::makeProduct;
using test::makeRelease;

// Puts the catalogue hooks back to their fallbacks when a test ends, passed or not.
struct HookReset {
    ~HookReset()
    {
        cataloguehooks::stdProductVersion().install(nullptr);
        cataloguehooks::substituteVariables().install(nullptr);
    }
};

// A release 2.0 of "panel" (key packages panel-core, then panel-base) that may
// be upgraded to from 1.5.
class ReleaseStateTest : public ::testing::Test {
protected:
    ReleaseStateTest()
        : product(makeProduct("panel", "Panel", {"panel-core", "panel-base"})),
          release(makeRelease(product, "panel-2", "2.0", "1.5"))
    {
    }

    void check(const Opsys& system = centos5()) { release->checkFitness(installed.repository, system); }

    HookReset hookReset;
    test::InstalledPackages installed;
    boost::shared_ptr<Product> product;
    boost::shared_ptr<Release> release;
};

TEST_F(ReleaseStateTest, FitnessTiers)
{
    struct Case {
        const char* what;
        const char* installedVersion; // of panel-base; "" none
        bool withBuild;
        std::int32_t state;
        std::int32_t mode;
        const char* logLine;
    };
    const Case cases[] = {
        {"first installation", "", true, 2, 1, "Release panel-2 no previously installed\n"},
        {"same version", "2.0", true, 2, 4, "Release panel-2 is currently installed\n"},
        {"upgrade", "1.7", true, 2, 2, "Release panel-2 is actual\n"},
        {"upgrade from the lowest allowed", "1.5", true, 2, 2, "Release panel-2 is actual\n"},
        {"release older than installed", "2.1", true, 1, 0, "Release panel-2 too old: 2.1 is installed.\n"},
        {"installed below the upgrade floor", "1.4", true, 1, 0,
         "Release panel-2 not fit because too new: upgrade are allowed only begins from 1.5 version\n"},
        {"no build for this system", "1.7", false, 1, 0, "Release panel-2 contains no any build for this OS\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledPackages packages;
        if (*c.installedVersion)
            packages.install("panel-base", c.installedVersion);
        boost::shared_ptr<Release> r = makeRelease(product, "panel-2", "2.0", "1.5", c.withBuild);
        test::LogCapture log(3);
        r->checkFitness(packages.repository, centos5());
        EXPECT_EQ(r->_state, c.state);
        EXPECT_EQ(r->_update_mode, c.mode);
        EXPECT_EQ(r->_installed_version, c.installedVersion);
        EXPECT_NE(log.text().find(c.logLine), std::string::npos) << log.text();
    }
}

TEST_F(ReleaseStateTest, FirstKeyPackageFoundWinsAndEpochIsKept)
{
    installed.install("panel-core", "1:1.8-3");
    installed.install("panel-base", "1.2");
    check();
    EXPECT_EQ(release->_installed_version, "1:1.8");
}

TEST_F(ReleaseStateTest, HighestInstalledVersionOfAKeyPackageCounts)
{
    installed.install("panel-core", "1.6");
    installed.install("panel-core", "2.0");
    check();
    EXPECT_TRUE(release->isCurrentlyInstalled());
}

TEST_F(ReleaseStateTest, OfferedPackagesDoNotCountAsInstalled)
{
    installed.source.add(test::makePackage("panel-core", "2.0", "x86_64", 'u'));
    check();
    EXPECT_EQ(release->_update_mode, 1);
}

TEST_F(ReleaseStateTest, ProductWithoutKeyPackagesIsANewInstallation)
{
    boost::shared_ptr<Release> bare = makeRelease(makeProduct("lone", "Lone"), "lone-1", "1.0");
    bare->checkFitness(installed.repository, centos5());
    EXPECT_EQ(bare->_state, 2);
    EXPECT_EQ(bare->_update_mode, 1);
}

// The standard-products lookup answers only on systems without key packages.
TEST_F(ReleaseStateTest, StandardProductVersionBySystemName)
{
    std::string askedId;
    std::string askedSystem;
    cataloguehooks::stdProductVersion().install([&](const std::string& id, const std::string& system) {
        askedId = id;
        askedSystem = system;
        return std::string("1.7");
    });
    struct Case {
        const char* systemName;
        const char* expected;
    };
    const Case cases[] = {{"FreeBSD", "1.7"}, {"MacOS", "1.7"}, {"Windows-server", "1.7"}, {"Linux", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemName);
        askedSystem.clear();
        EXPECT_EQ(release->calculate_current_release(installed.repository, Opsys(c.systemName, "", "", "", "")),
                  c.expected);
        EXPECT_EQ(askedSystem, *c.expected ? c.systemName : "");
    }
    EXPECT_EQ(askedId, "panel");

    installed.install("panel-core", "1.9");
    EXPECT_EQ(release->calculate_current_release(installed.repository, Opsys("FreeBSD", "", "", "", "")), "1.9");
}

TEST_F(ReleaseStateTest, EmptyStandardProductAnswerIsAFirstInstallation)
{
    boost::shared_ptr<Release> bsd = makeRelease(product, "panel-2", "2.0", "1.5", false);
    bsd->addBuild(boost::shared_ptr<Build>(
        new Build(boost::shared_ptr<Release>(), "FreeBSD", "FreeBSD", "8.2", "amd64", "", "", "", "")));
    bsd->checkFitness(installed.repository, Opsys("FreeBSD", "FreeBSD", "8.2", "amd64", ""));
    EXPECT_EQ(bsd->_state, 2);
    EXPECT_EQ(bsd->_update_mode, 1);
}

TEST_F(ReleaseStateTest, FailingLookupLeavesTheStateAsItWas)
{
    cataloguehooks::stdProductVersion().install([](const std::string&, const std::string&) -> std::string {
        throw error(error::e_system, error::r_none, error::s_stable, error::su_maybe) << "unreadable";
    });
    EXPECT_EQ(test::failureOf([&] { check(Opsys("FreeBSD", "", "", "", "")); }), "unreadable\n");
    EXPECT_EQ(release->_state, 0);
}

TEST_F(ReleaseStateTest, AccessorsBeforeTheCheckNameTheRelease)
{
    const std::string notChecked = "release panel-2 name installation state not checked yet\n";
    error caught;
    EXPECT_EQ(test::failureOf([&] { release->isFit(); }, &caught), notChecked);
    EXPECT_EQ(caught.getClass(), error::e_internal);
    EXPECT_EQ(caught.getReportCode(), error::r_none);
    EXPECT_EQ(caught.getState(), error::s_stable);
    EXPECT_EQ(caught.getSupport(), error::su_need);
    EXPECT_EQ(test::failureOf([&] { release->isCurrentlyInstalled(); }), notChecked);
    EXPECT_EQ(test::failureOf([&] { release->getUpdateMode(); }), notChecked);
    EXPECT_EQ(test::failureOf([&] { release->getBranchText(); }), notChecked);
    EXPECT_EQ(test::failureOf([&] { release->getCaution(); }), notChecked);
    EXPECT_EQ(test::failureOf([&] { release->isVisible(1); }), notChecked);
    EXPECT_EQ(test::failureOf([&] { release->markMicroUpdateAvailable(); }), notChecked);
}

TEST_F(ReleaseStateTest, TooOldReleaseHasNoModeNorActionWord)
{
    installed.install("panel-core", "3.0");
    check();
    error caught;
    EXPECT_EQ(test::failureOf([&] { release->getActionName(); }, &caught),
              "release panel-2 name: update mode is not calculated.\n");
    EXPECT_EQ(caught.getSupport(), error::su_need);
    EXPECT_EQ(test::failureOf([&] { release->getReportActionName(); }),
              "release panel-2 name: update mode is not calculated.\n");
    const std::string misuse = test::failureOf([&] { release->getUpdateMode(); }, &caught);
    EXPECT_EQ(misuse.rfind("An internal error occured in quillmate, rev.313616 Release, line ", 0), 0u) << misuse;
    EXPECT_EQ(caught.getClass(), error::e_internal);
}

TEST_F(ReleaseStateTest, ActionWords)
{
    struct Case {
        std::int32_t mode;
        bool componentUpgrades;
        bool microUpdates;
        const char* web;
        const char* report;
    };
    const Case cases[] = {
        {1, false, false, "install", "install"}, {2, false, false, "upgrade", "update"},
        {3, false, false, "upgrade", "upgrade"}, {4, false, false, "up2date", "up2date"},
        {4, true, false, "update", "update"},    {4, false, true, "update", "update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        release->_update_mode = c.mode;
        release->_component_upgrades_available = c.componentUpgrades;
        release->_micro_updates_available = c.microUpdates;
        EXPECT_EQ(release->getActionName(), c.web);
        EXPECT_EQ(release->getReportActionName(), c.report);
    }
    release->_update_mode = 7;
    EXPECT_EQ(test::failureOf([&] { release->getActionName(); }),
              "release panel-2 name: update mode have invalid value: 7\n");
    EXPECT_EQ(test::failureOf([&] { release->getReportActionName(); }),
              "release panel-2 name: update mode have invalid value: 7\n");
}

TEST_F(ReleaseStateTest, InstalledReleaseMarks)
{
    installed.install("panel-core", "2.0");
    check();
    EXPECT_EQ(release->getBranchText(), "currently installed");
    release->_caution = "Back up first.";
    EXPECT_EQ(release->getCaution(), "");
    EXPECT_EQ(release->getActionName(), "up2date");
    EXPECT_EQ(release->getUpdateAvailability(), 0);

    release->markMicroUpdateAvailable();
    EXPECT_EQ(release->getActionName(), "update");
    EXPECT_EQ(release->getUpdateAvailability(), 1);
    release->markComponentUpgradeAvailable();
    EXPECT_EQ(release->getUpdateAvailability(), 2);

    release->addNotInstalledComponent("mail");
    release->addNotInstalledComponent("dns");
    // The same tree checked again counts nothing twice.
    release->addNotInstalledComponent("mail");
    EXPECT_EQ(release->_not_installed_components, (std::vector<std::string>{"mail", "dns"}));
}

TEST_F(ReleaseStateTest, MarksDoNothingOnAReleaseThatIsNotInstalled)
{
    installed.install("panel-core", "1.7");
    check(); // an upgrade, mode 2
    release->markMicroUpdateAvailable();
    release->markComponentUpgradeAvailable();
    release->addNotInstalledComponent("mail");
    EXPECT_EQ(release->getUpdateAvailability(), 0);
    EXPECT_TRUE(release->_not_installed_components.empty());
    EXPECT_EQ(release->getActionName(), "upgrade");
    EXPECT_EQ(release->getReportActionName(), "update");

    // The installed release in another mode than 4 is left alone too.
    release->_installed_version = "2.0";
    EXPECT_TRUE(release->isCurrentlyInstalled());
    release->markMicroUpdateAvailable();
    EXPECT_EQ(release->getUpdateAvailability(), 0);
}

TEST_F(ReleaseStateTest, BranchTextAndCautionOfAReleaseThatIsNotInstalled)
{
    check();
    release->_caution = "Back up first.";
    EXPECT_EQ(release->getCaution(), "Back up first.");
    EXPECT_EQ(release->getBranchText(), "stable");
    release->_tags.parse("beta");
    EXPECT_EQ(release->getBranchText(), "beta");
    release->_display_text = "release";
    EXPECT_EQ(release->getBranchText(), "release");
}

TEST_F(ReleaseStateTest, DetailsUrlGoesThroughVariableSubstitution)
{
    release->_details_url = "https://example.test/[LOCALE]/notes";
    EXPECT_EQ(release->getDetailsUrl(), "https://example.test/[LOCALE]/notes");
    cataloguehooks::substituteVariables().install([](const std::string& text) { return text + "?en-US"; });
    EXPECT_EQ(release->getDetailsUrl(), "https://example.test/[LOCALE]/notes?en-US");
}

TEST_F(ReleaseStateTest, IncompatibilityIsOneSidedAndExact)
{
    boost::shared_ptr<Release> mail = makeRelease(makeProduct("mail", "Mail", {}, {"Panel", "panel"}), "m", "1");
    boost::shared_ptr<Release> web = makeRelease(makeProduct("web", "Web", {}, {"Panel"}), "w", "1");
    EXPECT_TRUE(mail->isIncompatibleWith(*release));
    EXPECT_FALSE(release->isIncompatibleWith(*mail));
    EXPECT_FALSE(web->isIncompatibleWith(*release));
}

struct VisibleCase {
    const char* what;
    std::uint32_t policy;
    const char* tags; // nullptr: no tags
    bool filtered;
    std::int32_t context;
    bool visible;
};

TEST_F(ReleaseStateTest, VisibilityByContextAndPolicy)
{
    test::SavedTierOptions saved;
    check();
    const VisibleCase cases[] = {
        {"no policy", 0x000, nullptr, false, 1, true},
        {"policy for another context", 0x002, nullptr, false, 4, true},
        {"all, nonfiltered, list not filtered", 0x20f, "beta", false, 1, false},
        {"all, nonfiltered, list filtered", 0x20f, "beta", true, 1, true},
        {"all, filtered, list filtered", 0x10f, "beta", true, 2, false},
        {"query, autoassigned, no tags", 0x404, nullptr, false, 4, false},
        {"query, autoassigned, tags, not filtered", 0x404, "stable", false, 4, true},
        {"situation bits alone hide nothing", 0x700, nullptr, false, 1, true},
        {"inanycase for the console", 0x701, "beta", true, 1, false},
    };
    for (const VisibleCase& c : cases) {
        SCOPED_TRACE(c.what);
        release->_hide_tags = c.policy;
        release->_tags = ReleaseTags();
        if (c.tags)
            release->_tags.parse(c.tags);
        Options::instance().command = Options::cmd_none;
        Options::instance().releaseTiers = c.filtered ? std::vector<std::string>{"stable"} : std::vector<std::string>{};
        EXPECT_EQ(release->isVisible(c.context), c.visible);
    }
}

TEST_F(ReleaseStateTest, ListingOfAllReleasesCountsAsNotFiltered)
{
    test::SavedTierOptions saved;
    check();
    release->_hide_tags = 0x201;
    Options::instance().releaseTiers = {"stable"};
    Options::instance().command = Options::cmd_install;
    EXPECT_TRUE(release->isVisible(1));
    Options::instance().command = Options::cmd_show_all_releases;
    EXPECT_FALSE(release->isVisible(1));
}

TEST_F(ReleaseStateTest, InstalledReleaseAlwaysShowsItsBranch)
{
    test::SavedTierOptions saved;
    installed.install("panel-core", "2.0");
    check();
    release->_hide_tags = 0x70f;
    Options::instance().releaseTiers.clear();
    EXPECT_TRUE(release->isVisible(1));
}

} // namespace
