#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_selection.h"
#include "release_fixture.h"
#include "support/log_capture.h"

namespace {

using test::makeBuild;

struct BuildSpec {
    const char* vendor;
    const char* version;
    const char* environment;
    const char* deprecated;
};

struct SelectionCase {
    const char* what;
    std::vector<BuildSpec> builds;
    Opsys system;
    int chosen; // index into builds, -1 none
};

TEST(BuildSelection, ChoiceAmongFittingBuilds)
{
    const Opsys centos53 = test::centos5();
    const Opsys centos53qv("Linux", "CentOS", "5.3", "x86_64", "qv");
    const SelectionCase cases[] = {
        {"one build for the system", {{"CentOS", "5.3", "", ""}}, centos53, 0},
        {"exact version replaces a minor one", {{"CentOS", "5.2", "", ""}, {"CentOS", "5.3", "", ""}}, centos53, 1},
        {"minor one does not replace the exact one", {{"CentOS", "5.3", "", ""}, {"CentOS", "5.2", "", ""}}, centos53,
         0},
        {"two inexact: the first", {{"CentOS", "5.1", "", ""}, {"CentOS", "5.2", "", ""}}, centos53, 0},
        {"two exact: the later", {{"CentOS", "5.3", "", ""}, {"CentOS", "5.3", "", ""}}, centos53, 1},
        {"build without environment replaces one with", {{"CentOS", "5.3", "qv", ""}, {"CentOS", "5.3", "", ""}},
         centos53, 1},
        {"build with environment does not replace one without",
         {{"CentOS", "5.3", "", ""}, {"CentOS", "5.3", "qv", ""}}, centos53, 0},
        {"environment marker of the system", {{"CentOS", "5.3", "", ""}, {"CentOS", "5.3", "qv", ""}}, centos53qv, 1},
        {"environment alone never rules a build out", {{"CentOS", "5.3", "qv", ""}}, centos53, 0},
        {"other major version and vendor", {{"CentOS", "6.1", "", ""}, {"RedHat", "5.3", "", ""}}, centos53, -1},
        {"deprecated builds are chosen like any other", {{"CentOS", "5.3", "", "true"}}, centos53, 0},
        {"no builds", {}, centos53, -1},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildList list;
        std::vector<boost::shared_ptr<Build> > builds;
        for (const BuildSpec& spec : c.builds) {
            builds.push_back(makeBuild(spec.vendor, spec.version, spec.environment, "", spec.deprecated));
            list.add(builds.back());
        }
        const boost::shared_ptr<Build> chosen = list.getBestBuild(c.system);
        EXPECT_EQ(chosen, c.chosen < 0 ? boost::shared_ptr<Build>() : builds[c.chosen]);
    }
}

TEST(BuildSelection, SelectedBuildIsLogged)
{
    boost::shared_ptr<Release> release = test::makeRelease(test::makeProduct("panel", "Panel"), "panel-2", "2.0");
    test::LogCapture log(3);
    const boost::shared_ptr<Build> chosen = SelectBestBuild(*release, test::centos5());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(log.text(), "Select best build of panel-2 for current OS\n"
                          "DEBUG: BuildList::getBestBuild for 'CentOS' 'Linux' '5.3' 'x86_64'\n"
                          "The SelectBestBuild function has selected the build panel-2.inf3 for installation.\n");
    EXPECT_TRUE(release->hasBuildForCurrentOs(test::centos5()));
}

TEST(BuildSelection, NoFittingBuildLogsEachBuild)
{
    boost::shared_ptr<Release> release(
        new Release(test::makeProduct("panel", "Panel"), "panel-2", "", "2.0", "1.0"));
    release->addBuild(makeBuild("CentOS", "6.1", "", "el6.inf3"));
    release->addBuild(makeBuild("Debian", "7", "qv", ""));
    test::LogCapture log(3);
    EXPECT_FALSE(SelectBestBuild(*release, test::centos5()));
    EXPECT_EQ(log.text(), "Select best build of panel-2 for current OS\n"
                          "DEBUG: BuildList::getBestBuild for 'CentOS' 'Linux' '5.3' 'x86_64'\n"
                          "DEBUG: build for Linux CentOS 6.1 x86_64 (el6.inf3) is not compatible\n"
                          "DEBUG: build for Linux Debian 7 x86_64 under qv is not compatible\n");
    EXPECT_FALSE(release->hasBuildForCurrentOs(test::centos5()));
}

TEST(BuildSelection, DeprecatedChoiceMeansNoBuildForThisSystem)
{
    boost::shared_ptr<Release> release(
        new Release(test::makeProduct("panel", "Panel"), "panel-2", "", "2.0", "1.0"));
    // The fitting build that is not deprecated loses to the exact one.
    release->addBuild(makeBuild("CentOS", "5.2", "", "old.inf3"));
    release->addBuild(makeBuild("CentOS", "5.3", "", "exact.inf3", "true"));
    EXPECT_EQ(SelectBestBuild(*release, test::centos5())->_config, "exact.inf3");
    EXPECT_FALSE(release->hasBuildForCurrentOs(test::centos5()));
}

} // namespace
