#include <gtest/gtest.h>

#include <string>

#include "common/error.h"
#include "common/messages.h"
#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "support/log_capture.h"

using test::FixtureSource;
using test::makePackage;

class PkgManagerModesTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    static std::size_t madeCount(const PkgManager& manager) { return manager.made.size(); }
};

TEST_F(PkgManagerModesTest, RemovalWithoutOptionStopsNamingThePackage)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* old = source.add(makePackage("oldtool", "1.2-3", "x86_64", 's'));
    cpkgs_t necessary{source.add(makePackage("panel", "1"))};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    try {
        manager.removeModeSolution(old);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getClass(), error::e_dependencies);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_maybe);
        EXPECT_EQ(e.getText(), "Unable to proceed with the installation until the package oldtool-1.2-3.x86_64 is "
                               "removed from the system.\n");
    }
    EXPECT_EQ(necessary.size(), 1u);
}

TEST_F(PkgManagerModesTest, ObsoleteSolutionWithoutObsoletersOffersNothing)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* old = source.add(makePackage("oldtool", "1", "x86_64", 's'));
    source.add(makePackage("other", "1"))->addObsolete("somethingelse");
    cpkgs_t necessary{source.add(makePackage("panel", "1"))};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());

    repository.getObsoleters(old);  // the index rebuild logs lines of its own

    test::LogCapture log(3);
    EXPECT_FALSE(manager.obsoleteModeSolution(old));
    EXPECT_NE(log.text().find("   try obsoleteModeSolution, select from <nothing>, return false\n"), std::string::npos);
    EXPECT_EQ(madeCount(manager), 0u);
}

TEST_F(PkgManagerModesTest, SchedulingTheSameRemovalTwiceAppendsOneRemover)
{
    Repository repository;
    FixtureSource source(&repository);
    source.add(makePackage("oldtool", "1", "x86_64", 's'));
    cpkgs_t necessary{source.add(makePackage("panel", "1"))};
    PkgManager::Settings settings;
    settings.forceRemovePackagesTree = true;
    PkgManager manager(&repository, &necessary, settings);
    manager.osArch = "x86_64";

    test::LogCapture log(3);
    manager.scheduleRemoval("oldtool");
    const std::size_t known = repository.getPackages().size();
    manager.scheduleRemoval("oldtool");

    ASSERT_EQ(necessary.size(), 2u);
    EXPECT_EQ(necessary[1], repository.addRemoverFor("oldtool"));
    EXPECT_EQ(necessary[1]->getType(), 'd');
    EXPECT_EQ(repository.getPackages().size(), known);
    EXPECT_NE(log.text().find(" is already in list, skip."), std::string::npos);
}

TEST_F(PkgManagerModesTest, NewRequirementsLiveInTheResolversArena)
{
    // Each solution that builds a requirement keeps it, also when it then
    // offers nothing; a restart builds new ones rather than reusing them.
    Repository repository;
    FixtureSource source(&repository);
    Package* old = source.add(makePackage("lib", "1", "x86_64", 's'));
    Package* app = source.add(makePackage("app", "1", "x86_64", 's'));
    app->addRequire("lib = 1");
    old->addProvide("lib = 1");
    Package* newer = source.add(makePackage("lib", "2"));
    repository.resolveRequires();
    cpkgs_t necessary{newer};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    manager.osArch = "x86_64";

    test::LogCapture log(3);
    EXPECT_FALSE(manager.archModeSolution(app->getRequire(0), newer));
    EXPECT_FALSE(manager.replaceModeSolution(app->getRequire(0), old, newer));
    EXPECT_FALSE(manager.archModeSolution(app->getRequire(0), newer));
    EXPECT_EQ(madeCount(manager), 3u);
    EXPECT_NE(log.text().find("   try search replace mode solution. select from <nothing>, return false\n"),
              std::string::npos);
}
