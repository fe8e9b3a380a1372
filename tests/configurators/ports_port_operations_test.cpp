#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "configurators/ports_fixture.h"
#include "packages/pkg_package.h"
#include "sources/source_manager_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/option_like_names.h"
#include "support/stopped_run.h"

namespace {

// A ports tree under the root, installed packages in the repository and an
// update server whose updates directory is "upd".
class PortOperationsTest : public test::PortsTest {
protected:
    PortOperationsTest()
        : updates(true), withUpdates(&repository, kinds()),
          serverFetcher("http://updates.example.com/products.inf3", downloads.path())
    {
        withUpdates.addBuildSources(serverFetcher, test::loadedBuild("orv/10/fbsd.inf3", "upd"));
        configurator.reset(new BSDPortsConfigurator(&repository, nullptr, PortsOverride(), &withUpdates, fetcher,
                                                    nullptr, root.path()));
        takeCalls();
    }
    ~PortOperationsTest() override { ::unsetenv("PACKAGESITE"); }

    static SourceKinds kinds()
    {
        SourceKinds k = test::treeSourceKinds();
        k.reloadInstalled = [](Source&) { return false; };
        return k;
    }

    // A port whose make answers the given package name and version.
    std::string port(const std::string& origin, const std::string& name, const std::string& version,
                     const std::string& pkgname)
    {
        const std::string dir = root.file("usr/ports/" + origin);
        boost::filesystem::create_directories(dir);
        std::ofstream(dir + "/Makefile") << "# port\n";
        makeVar(dir, "PORTNAME", name);
        makeVar(dir, "PORTVERSION", version);
        makeVar(dir, "PKGNAME", pkgname);
        return dir;
    }

    // The calls other than make's variable queries.
    std::string actions() { return takeActions(); }

    test::UpdatesInUse updates;
    SourceManager withUpdates;
    FileFetcher serverFetcher;
    std::unique_ptr<BSDPortsConfigurator> configurator;
};

const char* const site = "PACKAGESITE=http://updates.example.com/orv/10/upd//packages/All/";

TEST_F(PortOperationsTest, LookupReadsOnlyOriginsFromTheTree)
{
    const std::string dir = port("lang/perl5.8", "perl", "5.8.9", "perl-5.8.9");
    EXPECT_EQ(nullptr, configurator->lookupPackage("perl"));
    EXPECT_EQ("", takeCalls());

    std::unique_ptr<Package> found(configurator->lookupPackage("lang/perl5.8"));
    ASSERT_NE(nullptr, found);
    EXPECT_STREQ("perl", found->getName());
    EXPECT_EQ("5.8.9", found->getVersion().getVersionString());
    EXPECT_EQ('u', found->getType());
    EXPECT_EQ("perl-5.8.9", static_cast<PkgPackage*>(found.get())->getPkgName());
}

TEST_F(PortOperationsTest, InstallPortSkipsPackagesAsNewThenTriesTheBinaryThenBuilds)
{
    struct Case {
        const char* installedVersion; // "" for none
        const char* pkgAddStatus;
        bool builds;
    } const cases[] = {
        {"1.0", "0", false}, // as new: nothing runs
        {"1.1", "0", false}, // newer
        {"0.9", "0", false}, // older: the binary package
        {"", "0", false},
        {"", "1", true}, // the binary fails: the port is built
    };
    for (const Case& c : cases) {
        Repository fresh;
        repository = fresh;
        boost::filesystem::remove_all(tools.file("pkg_add.status"));
        // Several '-' in PKGNAME: the installed package looked for is "p5".
        const std::string dir = port("devel/p5-Foo-Bar", "p5-Foo-Bar", "1.0", "p5-Foo-Bar-1.0");
        if (*c.installedVersion)
            installed("p5", c.installedVersion);
        tools.write("pkg_add.status", c.pkgAddStatus);
        test::LogCapture log(2);

        configurator->installPort("devel/p5-Foo-Bar");

        std::string expected;
        const bool asNew = *c.installedVersion && std::string(c.installedVersion) >= "1.0";
        if (!asNew)
            expected = "pkg_add {" + boost::filesystem::current_path().string() + "} [-r] [--] [p5-Foo-Bar-1.0] " +
                       site + "\n";
        if (c.builds)
            expected += "make {" + dir + "} [all] [install] [clean]\n";
        EXPECT_EQ(expected, actions()) << c.installedVersion << " " << c.pkgAddStatus;
        const std::string text = log.text();
        EXPECT_EQ(asNew, text.find("is already installed, skip installation of port devel/p5-Foo-Bar") !=
                             std::string::npos)
            << text;
        EXPECT_EQ(c.builds,
                  text.find("install binary package failed, installing from sources") != std::string::npos)
            << text;
    }
}

TEST_F(PortOperationsTest, HostileOriginAndPackageNameStayOneWordEach)
{
    const std::string origin = "cat egory/p'o$(touch pwned)rt";
    const std::string dir = port(origin, "x", "1.0", "x'; touch pwned2; '-1.0");
    tools.write("pkg_add.status", "1");

    configurator->installPort(origin);

    EXPECT_EQ("pkg_add {" + boost::filesystem::current_path().string() + "} [-r] [--] [x'; touch pwned2; '-1.0] " +
                  site + "\nmake {" + dir + "} [all] [install] [clean]\n",
              actions());
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
    EXPECT_FALSE(boost::filesystem::exists("pwned2"));
    EXPECT_FALSE(boost::filesystem::exists(dir + "/pwned"));
}

// The origin looked up and the package name pkg_add would get come from the
// catalogue's ports tree; such a port is neither installed nor built.
TEST_F(PortOperationsTest, AnOptionLikeOriginOrPackageNameIsRefusedBeforeAnyToolRuns)
{
    for (const char* name : test::optionLikeNames) {
        SCOPED_TRACE(name);
        const std::string origin = std::string(name) + "/port";
        EXPECT_EQ(test::optionLikeRefusal(origin),
                  test::failureOf([&] { std::unique_ptr<Package>(configurator->lookupPackage(origin)); }));
        EXPECT_EQ("", takeCalls());

        port("misc/odd", "odd", "1.0", name);
        EXPECT_EQ(test::optionLikeRefusal(name), test::failureOf([&] { configurator->installPort("misc/odd"); }));
        EXPECT_EQ("", actions()) << "only make's queries";
    }
}

TEST_F(PortOperationsTest, StopDuringThePackageToolReachesItAndStartsNoBuild)
{
    port("net/cvsup-without-gui", "cvsup-without-gui", "16.1", "cvsup-without-gui-16.1");
    tools.write("pkg_add.trap", "");
    const test::StoppedRun run = test::stoppedRun([this] { return !tools.read("events").empty(); },
                                                  [&] { configurator->installPort("net/cvsup-without-gui"); });

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", run.failure);
    EXPECT_EQ("pkg_add waiting\npkg_add signalled\npkg_add finished\n", tools.read("events"))
        << "waited for, long after the grace";
    EXPECT_EQ(std::string::npos, actions().find("[all]"));
}

TEST_F(PortOperationsTest, MakeTargetFailuresAreOnlyWarnings)
{
    configurator->runMakeTarget("dravik/none", "all-conflicts");
    EXPECT_EQ("", takeCalls());

    const std::string dir = port("dravik/main", "main", "1", "main-1");
    tools.write("make-all-conflicts.status", "2");
    test::LogCapture log(1);
    configurator->runMakeTarget("dravik/main", "all-conflicts");
    EXPECT_EQ("make {" + dir + "} [all-conflicts]\n", actions());
    EXPECT_NE(std::string::npos,
              log.text().find("Warning: ignore non-success result of 'make all-conflicts' target"));
}

TEST_F(PortOperationsTest, PortsCommonIsDeinstalledByMakeOnlyWhenPkgDeleteFails)
{
    for (const char* deleteStatus : {"0", "1"}) {
        configurator->ports_common_installed = false;
        boost::filesystem::remove_all(tools.file("calls"));
        tools.write("pkg_delete.status", deleteStatus);
        const std::string dir = port("dravik/ports-common", "ports-common", "1", "ports-common-1");

        configurator->reinstallPortsCommon();

        const std::string cwd = boost::filesystem::current_path().string();
        std::string expected = "pkg_delete {" + cwd + "} [ports-common-*]\n";
        if (std::string(deleteStatus) != "0")
            expected += "make {" + dir + "} [deinstall]\n";
        expected += "make {" + dir + "} [clean] [install]\n";
        EXPECT_EQ(expected, actions()) << deleteStatus;
        EXPECT_TRUE(configurator->ports_common_installed);
    }

    configurator->ports_common_installed = false;
    tools.write("make-install.status", "1");
    EXPECT_NE(std::string::npos, test::failureOf([&] { configurator->reinstallPortsCommon(); })
                                     .find(formatMessage("err_inst_shpkg", "ports-common")));
    EXPECT_FALSE(configurator->ports_common_installed);
}

TEST_F(PortOperationsTest, PortupgradeOriginPrefersPortsMgmt)
{
    error raised;
    EXPECT_EQ(Messages::getMessage("err_pupgr_no_port") + "\n",
              test::failureOf([&] { configurator->portupgradeOrigin(); }, &raised));
    EXPECT_EQ(error::e_system, raised.getClass());
    boost::filesystem::create_directories(root.file("usr/ports/sysutils/portupgrade"));
    EXPECT_EQ("sysutils/portupgrade", configurator->portupgradeOrigin());
    boost::filesystem::create_directories(root.file("usr/ports/ports-mgmt/portupgrade"));
    EXPECT_EQ("ports-mgmt/portupgrade", configurator->portupgradeOrigin());

    EXPECT_FALSE(configurator->portupgradeInstalled());
    installed("portupgrade-devel", "2.4.6");
    EXPECT_TRUE(configurator->portupgradeInstalled());
}

} // namespace
