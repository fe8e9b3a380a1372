#include "installers/install_pkg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "components/system_package_lookup.h"
#include "installers/ports_tree_state.h"
#include "installers/stage_actions.h"
#include "resolve_fixture.h"
#include "sources/source_manager.h"
#include "support/failure.h"
#include "support/option_like_names.h"
#include "support/stopped_run.h"
#include "support/temp_dir.h"

namespace {

using Strings = std::vector<std::string>;

// The ports configurator as the back end sees it; records each call.
class FakePortsConfigurator : public SystemPackageLookup, public PortsTreeState {
public:
    explicit FakePortsConfigurator(Strings& calls_) : calls(calls_) {}

    Package* findSystemPackage(const std::string&) override { return nullptr; }
    void reconfigureSources() override {}
    const std::string& portsDirectory() const override { return portsdir; }
    void setPortsOptions(const std::map<std::string, PortOptions>& requested) override
    {
        for (const auto& port : requested) {
            std::string call = "options " + port.first;
            for (const auto& option : port.second)
                call += " " + option.first + "=" + option.second;
            calls.push_back(call);
        }
    }
    const std::string& findIndexFile() override
    {
        calls.push_back("findIndexFile");
        return indexFile;
    }
    void updateIndexes() override { calls.push_back("updateIndexes"); }
    void cleanWorkDirs() override { calls.push_back("cleanWorkDirs"); }
    void preInstall() override { calls.push_back("preInstall"); }

    Strings& calls;
    std::string portsdir;
    std::string indexFile;
};

class RecordingActions : public StageActions {
public:
    explicit RecordingActions(Strings& calls_) : calls(calls_) {}
    bool performStageActions(ComponentManager&, const std::string& stage) override
    {
        calls.push_back(stage);
        return true;
    }
    void performPkgsFailureActions(ComponentManager&) override { calls.push_back("pkgs-failure"); }

    Strings& calls;
};

// The FreeBSD tool stand-ins first on PATH, recording into `tools`; before them
// a portupgrade that notes BATCH and PACKAGE_BUILDING into tools/env and then
// becomes the stand-in. PATH, BATCH and PACKAGE_BUILDING are put back afterwards.
class InstallPkgTest : public ::testing::Test, protected test::ResolveFixture {
protected:
    InstallPkgTest()
        : path("PATH", bin.path() + ":" + BRIM_PORTS_STAND_IN_DIR + ":" + std::getenv("PATH")),
          standIns("BRIM_PORTS_STAND_IN_DIR", tools.path()), batch("BATCH", ""), building("PACKAGE_BUILDING", ""),
          sources(&env.repository, reloadCounting()), configurator(calls), actions(calls)
    {
        ::unsetenv("BATCH");
        ::unsetenv("PACKAGE_BUILDING");
        const std::string wrapper = bin.write(
            "portupgrade", "#!/bin/sh\n"
                           "echo \"BATCH=${BATCH-unset} PACKAGE_BUILDING=${PACKAGE_BUILDING-unset}\" "
                           ">>\"$BRIM_PORTS_STAND_IN_DIR/env\"\n"
                           "exec \"" BRIM_PORTS_STAND_IN_DIR "/portupgrade\" \"$@\"\n");
        ::chmod(wrapper.c_str(), 0755);
        configurator.portsdir = ports.path();
        newInstaller();
    }

    // A back end of its own for another run; the old one goes first (one
    // ProductsProgress at a time).
    InstallPkg& newInstaller()
    {
        installer.reset();
        installer.reset(new InstallPkg(&env.repository, &tree.manager, &configurator, &sources));
        installer->stageActions = &actions;
        installer->tempDirectory = temp.path();
        installer->system = x86_64();
        return *installer;
    }

    SourceKinds reloadCounting()
    {
        SourceKinds kinds;
        kinds.reloadInstalled = [this](Source&) {
            ++reloads;
            return true;
        };
        return kinds;
    }

    // A build package that is the port `origin`, with its directory in the tree.
    Package* port(const std::string& name, const std::string& origin, const std::string& version = "1")
    {
        Package* package = add(name, version);
        package->setFileName(origin);
        boost::filesystem::create_directories(ports.file(origin));
        return package;
    }

    // The private directory the run made in `temp`; "" when none.
    std::string runDirectory() const
    {
        std::string found;
        for (const auto& entry : boost::filesystem::directory_iterator(temp.path()))
            found = entry.path().string();
        return found;
    }

    static std::string cwd() { return boost::filesystem::current_path().string(); }

    test::TempDir bin;
    test::TempDir tools;
    test::TempDir ports;
    test::TempDir temp;
    test::ScopedEnv path;
    test::ScopedEnv standIns;
    test::ScopedEnv batch;
    test::ScopedEnv building;
    int reloads = 0;
    Strings calls;
    SourceManager sources;
    FakePortsConfigurator configurator;
    RecordingActions actions;
    std::unique_ptr<InstallPkg> installer;
};

// The method is chosen once by the base's first port; entries without '/' are
// no ports; every origin and path is one word, however hostile.
TEST_F(InstallPkgTest, InstallsTheSelectionThroughDqInstallOrPortupgrade)
{
    const std::string hostile = "misc/it's $(touch pwned)";
    Package* notAPort = add("notaport", "1");
    notAPort->setFileName("notaport-1.tgz");
    add("apache22", "0.9", 's');
    component("base", QmComponent::REQ_INSTALL,
              {port("hqt-base", "dravik/hqt-base"), notAPort, port("apache22", "www/apache22"), port("odd", hostile)});

    struct Case {
        const char* checkStatus;
        bool systemOnly;
    } const cases[] = {{"0", false}, {"0", true}, {"1", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.checkStatus) + (c.systemOnly ? " system only" : ""));
        InstallPkg& run = newInstaller();
        boost::filesystem::remove_all(tools.file("calls"));
        for (const auto& entry : boost::filesystem::directory_iterator(temp.path()))
            boost::filesystem::remove_all(entry.path());
        calls.clear();
        reloads = 0;
        tools.write("make-dq-install-check.status", c.checkStatus);

        run.install(c.systemOnly);

        const std::string dir = runDirectory();
        std::string expected = "make {" + ports.file("dravik/hqt-base") + "} [dq-install-check]\n";
        if (*c.checkStatus == '0') {
            EXPECT_EQ("", dir) << "no private directory without portupgrade";
            for (const std::string& origin : {std::string("dravik/hqt-base"), std::string("www/apache22"), hostile})
                expected += "make {" + ports.file(origin) + "}" + (c.systemOnly ? " [-DSYSTEM_ONLY]" : "") +
                            " [dq-install]\n";
        } else {
            ASSERT_NE("", dir);
            struct stat st;
            ASSERT_EQ(0, ::stat(dir.c_str(), &st));
            EXPECT_EQ(0700u, st.st_mode & 07777);
            const std::string head = "portupgrade {" + cwd() + "} [--verbose] [--use-packages] [-w] [--log-file] [" +
                                     dir + "/qm3_port_%s::%s.log] [--results-file] [" + dir + "/qm3_portupgrade_";
            const std::string exclude = c.systemOnly ? " [--exclude] [dravik/*]" : "";
            expected += head + "dravik_hqt-base.log]" + exclude + " [-N] [--] [dravik/hqt-base]\n";
            expected += head + "www_apache22.log]" + exclude + " [--] [www/apache22]\n";
            expected += head + "misc_it's $(touch pwned).log]" + exclude + " [-N] [--] [" + hostile + "]\n";
            EXPECT_TRUE(logged("Upgrading the port www/apache22\n"));
            EXPECT_TRUE(logged("Installing the port dravik/hqt-base\n"));
            EXPECT_TRUE(logged(dir)) << "the log names the private directory";
        }
        EXPECT_EQ(expected, tools.read("calls"));
        EXPECT_EQ(c.systemOnly ? (Strings{"cleanWorkDirs", "preInstall", "cleanWorkDirs"})
                               : (Strings{"cleanWorkDirs", "prep", "preInstall", "post", "cleanWorkDirs"}),
                  calls);
        EXPECT_EQ(3, reloads);
        EXPECT_STREQ("yes", std::getenv("BATCH"));
        EXPECT_FALSE(boost::filesystem::exists("pwned"));
        EXPECT_FALSE(boost::filesystem::exists(ports.file("misc/pwned")));
    }
}

// An origin portupgrade would read as an option stops the run before the PREP
// actions, the install check or any port runs, by either way in.
TEST_F(InstallPkgTest, AnOptionLikeOriginIsRefusedBeforeAnythingRuns)
{
    QmComponent& base = component("base", QmComponent::REQ_INSTALL);
    int n = 0;
    for (const char* name : test::optionLikeNames) {
        SCOPED_TRACE(name);
        const std::string origin = std::string(name) + "/odd";
        const std::string suffix = std::to_string(++n);
        base.packages = {port("hqt-base" + suffix, "dravik/hqt-base"), port("odd" + suffix, origin)};
        calls.clear();
        EXPECT_EQ(test::optionLikeRefusal(origin), test::failureOf([&] { newInstaller().install(false); }));
        EXPECT_EQ(Strings{"cleanWorkDirs"}, calls);

        cpkgs_t list = base.packages;
        EXPECT_EQ(test::optionLikeRefusal(origin), test::failureOf([&] { newInstaller().installPackages(list, false); }));
        EXPECT_EQ("", tools.read("calls"));
    }
}

TEST_F(InstallPkgTest, PortupgradeArgsReplaceTheWholeDefault)
{
    tools.write("make-dq-install-check.status", "1");
    Options::instance().portupgradeArgs = " --batch -v";
    cpkgs_t list{port("apache22", "www/apache22")};
    component("base", QmComponent::REQ_INSTALL, list);

    installer->installPackages(list, false);

    const std::string dir = runDirectory();
    EXPECT_EQ("make {" + ports.file("www/apache22") + "} [dq-install-check]\nportupgrade {" + cwd() +
                  "} [--batch] [-v] [--results-file] [" + dir +
                  "/qm3_portupgrade_www_apache22.log] [-N] [--] [www/apache22]\n",
              tools.read("calls"));
}

// Set for the two named ports alone, and removed once each has succeeded.
TEST_F(InstallPkgTest, PackageBuildingOnlyAroundTheTwoNamedPorts)
{
    tools.write("make-dq-install-check.status", "1");
    cpkgs_t list{port("tomcat", "dravik/hqt-tomcat-configurator"), port("plain", "dravik/hqt-plain"),
                 port("spam", "dravik/hqt-spamassassin"), port("apache22", "www/apache22")};
    component("base", QmComponent::REQ_INSTALL, list);

    installer->installPackages(list, false);

    EXPECT_EQ("BATCH=unset PACKAGE_BUILDING=yes\n"
              "BATCH=unset PACKAGE_BUILDING=unset\n"
              "BATCH=unset PACKAGE_BUILDING=yes\n"
              "BATCH=unset PACKAGE_BUILDING=unset\n",
              tools.read("env"));
    EXPECT_EQ(nullptr, std::getenv("PACKAGE_BUILDING"));
}

// The first failing port ends the run: the failure actions run before the
// error reaches the caller, and PACKAGE_BUILDING stays as the port had it. A
// command the runner cannot carry out (exit 255) gets err_port_inst_exec.
TEST_F(InstallPkgTest, FailingPortEndsTheRunAfterTheFailureActions)
{
    component("base", QmComponent::REQ_INSTALL,
              {port("spam", "dravik/hqt-spamassassin"), port("apache22", "www/apache22")});
    const std::string origin = "dravik/hqt-spamassassin";
    struct Case {
        bool dq;
        const char* status;
        std::string text;
        int eclass;
        int state;
    } const cases[] = {
        {true, "1", formatMessage("err_port_inst", origin) + "\n", error::e_dependencies, error::s_broken},
        {false, "1", formatMessage("err_port_inst", origin) + "\n", error::e_dependencies, error::s_broken},
        {false, "255",
         formatMessage("err_port_inst_exec", origin) + "\n" + Messages::getMessage("err_exec_execfail") + "\n",
         error::e_system, error::s_stable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dq ? "dq-install " : "portupgrade ") + c.status);
        InstallPkg& run = newInstaller();
        calls.clear();
        boost::filesystem::remove_all(tools.file("calls"));
        ::unsetenv("PACKAGE_BUILDING");
        tools.write("make-dq-install-check.status", c.dq ? "0" : "1");
        const std::string failingStep = c.dq ? "make-dq-install.status" : "portupgrade.status";
        tools.write(failingStep, c.status);

        error failure;
        EXPECT_EQ(c.text, test::failureOf([&] { run.install(false); }, &failure));

        EXPECT_EQ(c.eclass, failure.getClass());
        EXPECT_EQ(c.state, failure.getState());
        EXPECT_EQ((Strings{"cleanWorkDirs", "prep", "preInstall", "pkgs-failure"}), calls);
        EXPECT_EQ(std::string::npos, tools.read("calls").find("apache22"));
        EXPECT_EQ(0, reloads);
        EXPECT_EQ(!c.dq, std::getenv("PACKAGE_BUILDING") != nullptr);
        boost::filesystem::remove(tools.file(failingStep));
    }
}

// A stop reaches portupgrade itself, which is waited for; the cancellation
// error comes unchanged, no further port starts, no failure report is written.
TEST_F(InstallPkgTest, StopDuringPortupgradeReachesItAndEndsTheRun)
{
    tools.write("make-dq-install-check.status", "1");
    tools.write("portupgrade.trap", "");
    cpkgs_t list{port("apache22", "www/apache22"), port("php5", "lang/php5")};
    component("base", QmComponent::REQ_INSTALL, list);
    const test::StoppedRun run = test::stoppedRun([this] { return boost::filesystem::exists(tools.file("events")); },
                                                  [&] { installer->install(false); });

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", run.failure);
    EXPECT_EQ("portupgrade waiting\nportupgrade signalled\nportupgrade finished\n", tools.read("events"))
        << "waited for, long after the grace";
    EXPECT_EQ(std::string::npos, tools.read("calls").find("php5"));
    EXPECT_EQ("", errorreport::bufferText());
}

// One INDEX line of 13 fields.
std::string indexLine(const std::string& nameVersion, const std::string& dir, const std::string& runDepends = "")
{
    return nameVersion + "|" + dir + "|/usr/local|A port|" + dir + "/pkg-descr|ports@example.org|www||" +
           runDepends + "|http://example.org/|||\n";
}

TEST_F(InstallPkgTest, ResolveWritesOptionsRebuildsAndReadsTheIndexThenResolves)
{
    Package* boot = add("boot", "1");
    Package* panel = port("hqt-panel", "dravik/hqt-panel");
    QmComponent& base = component("base", QmComponent::REQ_INSTALL, {panel});
    base.bootstrapperPackages = {boot};
    base.portOptions["dravik/hqt-panel"]["SSL"] = "on";
    component("extras", QmComponent::REQ_LEAVE).portOptions["www/extra"]["X"] = "off";
    configurator.indexFile = temp.write("INDEX", indexLine("hqt-panel-1", ports.file("dravik/hqt-panel"),
                                                           "perl-5.14.2_2") +
                                                     indexLine("perl-5.14.2_2", ports.file("lang/perl5.14")));

    const cpkgs_t& list = installer->resolveAll();

    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(boot, list[0]);
    EXPECT_EQ(panel, list[1]);
    EXPECT_STREQ("perl", list[2]->getName());
    EXPECT_EQ('u', list[2]->getType());
    EXPECT_EQ(cpkgs_t{boot}, installer->bootstrapperPackages);
    EXPECT_EQ((Strings{"options dravik/hqt-panel SSL=on", "updateIndexes", "findIndexFile"}), calls);
    EXPECT_TRUE(logged("set component specific option for base\n"));
    EXPECT_EQ("", tools.read("calls")) << "resolving runs no tool";
}

TEST_F(InstallPkgTest, ResolveRefusesAListFilledBefore)
{
    installer->installList = {add("early", "1")};
    error failure;
    test::failureOf([&] { installer->resolveAll(); }, &failure);
    EXPECT_EQ(error::e_internal, failure.getClass());
    EXPECT_TRUE(calls.empty());
}

TEST_F(InstallPkgTest, InstallCheckNeedsABaseComponentWithPackages)
{
    component("base", QmComponent::REQ_INSTALL);
    error failure;
    EXPECT_EQ("Main component is empty!\n", test::failureOf([&] { installer->runInstallCheck(); }, &failure));
    EXPECT_EQ(0, failure.getClass());
    EXPECT_EQ("", tools.read("calls"));
}

} // namespace
