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
