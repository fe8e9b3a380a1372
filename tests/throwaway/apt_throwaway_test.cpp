// Real runs of the APT configurator and the Debian back end in a throwaway
// root: apt-get and dpkg install the signed toy packages, and the APT
// configuration must come out as it went in.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/mount.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "components/component_manager.h"
#include "components/tree_fixture.h"
#include "configurators/configurator_holder.h"
#include "configurators/debian_apt_configurator.h"
#include "installers/installer.h"
#include "installers/stage_actions.h"
#include "progress/cancellation.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "support/apt_repo_fixture.h"
#include "support/file_lock_holder.h"
#include "support/log_capture.h"
#include "support/apt_root_reason.h"
#include "support/throwaway_root.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"
#include "throwaway/login_repo_server.h"

namespace {

using test::AptRepoFixture;
using test::ThrowawayRoot;

const char* const repoInside = "/srv/toy-repo";
// The runs start without a sources.list, so that the configurator writes a list
// file of its own unless a test gives the operator's: a machine whose sources
// stand in sources.list (a fresh Debian) has them moved aside into
// sources.list.d, where they stay the source of the running release that the
// configurator's release check asks for.
const char* const machineSourcesAside =
    "[ ! -e /etc/apt/sources.list ] || mv /etc/apt/sources.list /etc/apt/sources.list.d/brim-test-machine.list";
// Everything the configurator may write lives under it.
const std::vector<std::string> aptConfiguration = {"/etc/apt"};

std::vector<AptRepoFixture::Toy> toys()
{
    std::vector<AptRepoFixture::Toy> list = AptRepoFixture::defaultToys();
    list.push_back({"toy-broken", "1.0-1", "", "echo 'toy-broken refuses' >&2\nexit 1\n"});
    list.push_back({"toy-slow", "1.0-1", "", "touch /tmp/toy-slow-started\nsleep 3\n"});
    return list;
}

// Stage actions that fail the stage they are told to.
class Actions : public StageActions {
public:
    explicit Actions(const std::string& failing) : failStage(failing) {}
    bool performStageActions(ComponentManager&, const std::string& stage) override { return stage != failStage; }
    void performPkgsFailureActions(ComponentManager&) override {}
    std::string failStage;
};

// One installation run as the drivers make it, inside the root.
struct Plan {
    // Packages the product's component asks for: name, and a version for a
    // product build package pinned to it ("" leaves the choice to apt).
    std::vector<std::pair<std::string, std::string>> wanted;
    // Installed packages the component removes.
    std::vector<std::string> removed;
    // Where the run fails: "keyring", "sources", "update", "release" (configure),
    // "prep", "post" (install stages), "lock", "stop" (install), "restore-update".
    std::string failAt;
    // --skip-cleanup.
    bool skipCleanup = false;
    // Serve the repository over HTTP behind a login given in the source
    // location, and report after configure where the password lies.
    bool behindLogin = false;
    // The installed apt as the run's repository knows it: "" none, "dpkg" the
    // root's own.
    std::string aptVersion;
};



std::string dpkgVersion(const std::string& name)
{
    std::string version;
    FILE* out = ::popen(("dpkg-query -W -f='${Version}' " + name).c_str(), "r");
    char buffer[256];
    while (out && std::fgets(buffer, sizeof buffer, out))
        version += buffer;
    if (out)
        ::pclose(out);
    return version;
}

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

void writeScript(const std::string& path, const std::string& body)
{
    std::ofstream(path.c_str()) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
}

// An apt-get first on PATH that fails "apt-get update" the way a runner cannot
// take (exit 255); everything else goes to the real one.
void breakAptGetUpdate()
{
    writeScript("/usr/local/sbin/apt-get", "[ \"$1\" = update ] && exit 255\nexec /usr/bin/apt-get \"$@\"\n");
}

// Makes `dir` read-only for the rest of the run (inside the root: the mount
// goes with the run's namespace).
void readOnly(const std::string& dir)
{
    if (::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        throw std::runtime_error("cannot make " + dir + " read-only");
}

// Runs `plan` (inside the root) and reports each step: "configure: ok",
// "resolve: a b c", "install: ok" or the first line of the error, "restore: ok";
// the log follows after a "--- log" line.
int driveRun(const Plan& plan, std::string& out)
{
    ::setenv("PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin", 1);
    Messages::setLocale("en_US");
    test::LogCapture log(3);
    if (plan.failAt == "update")
        breakAptGetUpdate();
    if (plan.failAt == "sources")
        readOnly("/etc/apt/sources.list.d");

    Repository repository;
    test::FixtureSource builds(&repository);
    test::FixtureSource installed(&repository);
    if (!plan.aptVersion.empty())
        installed.add(test::makePackage("apt", plan.aptVersion == "dpkg" ? dpkgVersion("apt") : plan.aptVersion,
                                        "x86_64", 's'));
    std::unique_ptr<test::LoginRepoServer> server;
    std::string location = "/srv/";
    if (plan.behindLogin) {
        server.reset(new test::LoginRepoServer("/toy-repo", repoInside));
        location = server->location();
    }
    test::Tree tree;
    tree.build("panel")->_os_release_name = "toy";
    QmComponent& web = tree.add("web", QmComponent::NOT_INSTALLED);
    web.request = QmComponent::REQ_INSTALL;
    for (const auto& wanted : plan.wanted)
        web.packages.push_back(builds.add(test::makePackage(wanted.first, wanted.second.empty() ? "0" : wanted.second,
                                                            "x86_64", wanted.second.empty() ? 'u' : 'b')));
    for (const std::string& name : plan.removed) {
        installed.add(test::makePackage(name, "1.0-1", "x86_64", 's'));
        web.rmPackages.push_back(name);
    }

    test::TempDir target;
    FileFetcher fetcher("/srv/products.inf3", target.path());
    SourceKinds kinds;
    kinds.buildTree = [](Repository* owner, const FileFetcher& f, const boost::shared_ptr<Build>& b) {
        return SourceKinds::source_ptr(new test::TreeSource(owner, f, b, 'b'));
    };
    SourceManager sources(&repository, kinds);
    const boost::shared_ptr<Build> build = test::loadedBuild("toy.inf3");
    // Gives "deb [signed-by=...] file:///srv/toy-repo toy main".
    build->_inf->_apt_source = "toy-repo toy main";
    build->_inf->_os_release_name = "toy";
    sources.addBuildSources(fetcher, build);

    DebianAPTConfigurator* apt = new DebianAPTConfigurator(location, nullptr, &sources, &repository);
    apt->aptRoot = "/";
    std::string version;
    std::ifstream("/etc/debian_version") >> version;
    apt->opsys = Opsys("Linux", "Debian", plan.failAt == "release" ? "99.1" : version, "x86_64", "");
    apt->keyringSource = std::string(repoInside) + (plan.failAt == "keyring" ? "/missing.gpg" : "/keyring.gpg");
    apt->proxyHost.clear();

    Actions actions(plan.failAt);
    std::unique_ptr<Installer> backEnd;
    std::unique_ptr<test::FileLockHolder> lockHolder;
    std::thread stopper;
    {
        Options::instance().skipCleanup = plan.skipCleanup;
        ConfiguratorHolder holder(apt);
        std::string step = "configure";
        try {
            holder->configure();
            out += "configure: ok\n";
            if (plan.behindLogin)
                out += test::passwordHolders();
            step = "resolve";
            backEnd.reset(holder->createInstaller(&tree.manager));
            backEnd->stageActions = &actions;
            std::string names;
            for (const Package* p : backEnd->resolveAll())
                names += std::string(names.empty() ? "" : " ") +
                         (p->getType() == 'd' && p->getObsolete(0) ? "-" + std::string(p->getObsolete(0)->getName())
                                                                   : std::string(p->getName()));
            out += "resolve: " + names + "\n";
            step = "install";
            if (plan.failAt == "lock")
                lockHolder.reset(new test::FileLockHolder("/var/lib/dpkg/lock-frontend", "unattended-upgr"));
            if (plan.failAt == "stop")
                stopper = std::thread([] {
                    for (int i = 0; i < 1200 && !boost::filesystem::exists("/tmp/toy-slow-started"); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    cancellation::requestStop(SIGTERM);
                });
            backEnd->install(false);
            out += "install: ok\n";
        } catch (const error& e) {
            out += step + ": " + firstLine(e.getText()) + "\n";
        }
        if (stopper.joinable())
            stopper.join();
        lockHolder.reset();
        if (plan.failAt == "restore-update")
            breakAptGetUpdate();
        step = "restore";
        try {
            holder.restoreIfConfigured();
            out += "restore: ok\n";
        } catch (const error& e) {
            out += "restore: " + firstLine(e.getText()) + "\n";
        }
        backEnd.reset();
    }
    if (server) {
        out += "admitted: " + std::string(server->admitted > 0 ? "yes" : "no") + "\n";
        if (log.text().find(test::loginPassword) != std::string::npos)
            out += "the log shows the password\n";
        out += test::passwordHolders();
    }
    out += "--- log\n" + log.text();
    return 0;
}

// The toy repository is built once for the program; each test has a root of its own.
class AptThrowawayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (ThrowawayRoot::unavailableReason().empty())
            repo.reset(new AptRepoFixture(toys()));
    }
    static void TearDownTestSuite() { repo.reset(); }

    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        root.bind(repo->path(), repoInside);
        // The machine's mirrors are out of reach of the root's private network:
        // apt's retries would only wait.
        ASSERT_EQ(0, root.command("echo 'Acquire::Retries \"0\";' > /etc/apt/apt.conf.d/00brim-test-no-retries").status);
        ASSERT_EQ(0, root.command(machineSourcesAside).status);
    }

    // The root's network is private, so the release check reads the lists the machine already has.

    // The steps of the run's report (the log left out); the whole report goes to `full`.
    std::string run(const Plan& plan, std::string* full = nullptr)
    {
        ThrowawayRoot::Result result = root.run([&plan](std::string& out) { return driveRun(plan, out); }, 240);
        EXPECT_EQ(0, result.status) << result.output;
        if (full)
            *full = result.output;
        lastReport = result.output;
        return result.output.substr(0, result.output.find("--- log\n"));
    }

    // "name=version" per name as dpkg has it installed, or "name absent".
    std::string installed(const std::string& names)
    {
        return root.command("for n in " + names + "; do dpkg-query -W -f='${Package}=${Version} ${db:Status-Abbrev}\\n' "
                            "$n 2>/dev/null || echo $n absent; done").output;
    }

    // A sources.list of the operator's own, so that the run appends its block there.
    void operatorSourcesList()
    {
        ASSERT_EQ(0, root.command("printf '# the operator'\"'\"'s own list\\n' > /etc/apt/sources.list").status);
    }

    static std::unique_ptr<AptRepoFixture> repo;
    ThrowawayRoot root;
    std::string lastReport;
};

std::unique_ptr<AptRepoFixture> AptThrowawayTest::repo;

TEST_F(AptThrowawayTest, InstallsUpgradesAndRemovesThroughTheConfiguratorAndLeavesAptAsItWas)
{
    const std::string before = root.fingerprint(aptConfiguration);

    Plan first;
    first.wanted = {{"toy-app", "1.0-1"}, {"toy-post", ""}};
    EXPECT_EQ("configure: ok\nresolve: toy-app toy-post toy-lib\ninstall: ok\nrestore: ok\n", run(first)) << lastReport;
    EXPECT_EQ("toy-app=1.0-1 ii \ntoy-lib=1.0-1 ii \ntoy-post=1.0-1 ii \n", installed("toy-app toy-lib toy-post"));
    EXPECT_EQ("configured \n", root.command("cat /var/lib/toy-post/stamp").output);
    EXPECT_EQ(before, root.fingerprint(aptConfiguration));

    Plan upgrade;
    upgrade.wanted = {{"toy-app", ""}};
    EXPECT_EQ("configure: ok\nresolve: toy-app\ninstall: ok\nrestore: ok\n", run(upgrade)) << lastReport;
    EXPECT_EQ("toy-app=2.0-1 ii \n", installed("toy-app"));
    EXPECT_EQ(before, root.fingerprint(aptConfiguration));

    Plan removal;
    removal.removed = {"toy-app", "toy-post"};
    EXPECT_EQ("configure: ok\nresolve: -toy-app -toy-post\ninstall: ok\nrestore: ok\n", run(removal)) << lastReport;
    EXPECT_EQ("toy-app absent\ntoy-lib=1.0-1 ii \ntoy-post absent\n", installed("toy-app toy-lib toy-post"));
    EXPECT_EQ(before, root.fingerprint(aptConfiguration));
}

TEST_F(AptThrowawayTest, AppendsToTheOperatorsSourcesListAndPutsItBackByteForByte)
{
    operatorSourcesList();
    const std::string before = root.fingerprint(aptConfiguration);
    Plan plan;
    plan.wanted = {{"toy-lib", ""}};
    std::string full;
    EXPECT_EQ("configure: ok\nresolve: toy-lib\ninstall: ok\nrestore: ok\n", run(plan, &full)) << full;
    EXPECT_NE(full.find("add line 'deb [signed-by=/etc/apt/keyrings/50dq_quillmate.gpg] file:///srv/toy-repo toy "
                        "main' to source.list"),
              std::string::npos)
        << full;
    EXPECT_EQ("toy-lib=1.0-1 ii \n", installed("toy-lib"));
    EXPECT_EQ(before, root.fingerprint(aptConfiguration));
}

// A failure at each step of configure, install and restore: the APT
// configuration comes out as it went in, and the step says what failed.
struct FailureCase {
    const char* name;
    const char* failAt;
    bool operatorList;
    std::vector<std::pair<std::string, std::string>> wanted;
    // The report's steps, and what dpkg then has of the wanted packages.
    const char* steps;
    const char* packages;
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class AptFailureTest : public AptThrowawayTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AptFailureTest, AptConfigurationComesOutAsItWentIn)
{
    const FailureCase& c = GetParam();
    if (c.operatorList)
        operatorSourcesList();
    const std::string before = root.fingerprint(aptConfiguration);
    Plan plan;
    plan.failAt = c.failAt;
    plan.wanted = c.wanted;
    const std::string steps = run(plan);
    EXPECT_EQ(c.steps, steps) << lastReport;
    std::string names;
    for (const auto& wanted : c.wanted)
        names += wanted.first + " ";
    EXPECT_EQ(c.packages, installed(names));
    EXPECT_EQ(before, root.fingerprint(aptConfiguration)) << lastReport;
}

const FailureCase failureCases[] = {
    {"KeyringMissing", "keyring", false, {{"toy-lib", ""}},
     "configure: Unable to install the keyring /srv/toy-repo/missing.gpg for the product's APT repositories.\n"
     "restore: ok\n", "toy-lib absent\n"},
    {"SourcesCannotBeWritten", "sources", false, {{"toy-lib", ""}},
     "configure: Failed to open the file /etc/apt/sources.list.d/50dq_quillmate.list for writing: Read-only file "
     "system.\nrestore: ok\n",
     "toy-lib absent\n"},
    {"UpdateCannotRun", "update", false, {{"toy-lib", ""}},
     "configure: Failed to update the apt cache.\nrestore: ok\n", "toy-lib absent\n"},
    {"UpdateCannotRunOnOperatorList", "update", true, {{"toy-lib", ""}},
     "configure: Failed to update the apt cache.\nrestore: ok\n", "toy-lib absent\n"},
    {"NoSourceForTheRelease", "release", true, {{"toy-lib", ""}},
     "configure: Not found source for system packages (release 99.1) in APT software sources configuration:\n"
     "restore: ok\n",
     "toy-lib absent\n"},
    {"DryRunFails", "", false, {{"toy-lib", ""}, {"toy-missing", ""}},
     "configure: ok\nresolve: Installation will not continue\nrestore: ok\n", "toy-lib absent\ntoy-missing absent\n"},
    {"PrepStageFails", "prep", false, {{"toy-lib", ""}},
     "configure: ok\nresolve: toy-lib\ninstall: An error occurred during performing of installation PREP actions (see "
     "log for details). Installation was rolled back.\nrestore: ok\n",
     "toy-lib absent\n"},
    {"PackageScriptFails", "", false, {{"toy-broken", ""}},
     "configure: ok\nresolve: toy-broken\ninstall: An error occurred on attempt to install packages.\nrestore: ok\n",
     "toy-broken=1.0-1 iF \n"},
    {"PostStageFails", "post", false, {{"toy-lib", ""}},
     "configure: ok\nresolve: toy-lib\ninstall: An error occurred during performing of installation POST actions (see "
     "log for details).\nrestore: ok\n",
     "toy-lib=1.0-1 ii \n"},
    // apt-get is asked to stop, never killed: dpkg finishes the package whose
    // postinst runs, and the run returns after it.
    {"StopRequestDuringInstall", "stop", false, {{"toy-slow", ""}},
     "configure: ok\nresolve: toy-slow\ninstall: Interrupted by user\nrestore: ok\n", "toy-slow=1.0-1 ii \n"},
    {"RestoreUpdateFails", "restore-update", true, {{"toy-lib", ""}},
     "configure: ok\nresolve: toy-lib\ninstall: ok\nrestore: Failed to update the apt cache.\n", "toy-lib=1.0-1 ii \n"},
};

INSTANTIATE_TEST_SUITE_P(EachStep, AptFailureTest, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// A repository behind a login named in the source location: apt-get gets in
// with it while no file others can read holds the password, and APT comes out
// as it went in. APT from 1.8 takes it from the product's auth file, older ones
// from a list file of root's.
TEST_F(AptThrowawayTest, ALoginInTheLocationReachesAptWhereOnlyRootReadsIt)
{
    const struct {
        const char* name;
        bool operatorList;
        const char* aptVersion;
        const char* holders;
    } cases[] = {
        {"this apt, own list", false, "dpkg",
         "password in /etc/apt/auth.conf.d/50dq_quillmate.conf 0600\n"},
        {"this apt, sources.list", true, "dpkg",
         "password in /etc/apt/auth.conf.d/50dq_quillmate.conf 0600\n"},
        {"old apt, sources.list", true, "1.6.17",
         "password in /etc/apt/sources.list.d/50dq_quillmate.list 0600\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThrowawayRoot fresh;
        fresh.bind(repo->path(), repoInside);
        ASSERT_EQ(0, fresh.command("echo 'Acquire::Retries \"0\";' > /etc/apt/apt.conf.d/00brim-test-no-retries").status);
        ASSERT_EQ(0, fresh.command(machineSourcesAside).status);
        if (c.operatorList) {
            ASSERT_EQ(0, fresh.command("printf '# the operator'\"'\"'s own list\\n' > /etc/apt/sources.list").status);
        }
        const std::string before = fresh.fingerprint(aptConfiguration);
        Plan plan;
        plan.wanted = {{"toy-lib", ""}};
        plan.behindLogin = true;
        plan.aptVersion = c.aptVersion;
        const ThrowawayRoot::Result result = fresh.run([&plan](std::string& out) { return driveRun(plan, out); }, 240);
        const std::string report = result.output.substr(0, result.output.find("--- log\n"));
        EXPECT_EQ(std::string("configure: ok\n") + c.holders + "resolve: toy-lib\ninstall: ok\nrestore: ok\nadmitted: yes\n",
                  report)
            << result.output;
        EXPECT_EQ("toy-lib=1.0-1 ii \n",
                  fresh.command("dpkg-query -W -f='${Package}=${Version} ${db:Status-Abbrev}\\n' toy-lib").output);
        EXPECT_EQ(before, fresh.fingerprint(aptConfiguration));
    }
}

TEST_F(AptThrowawayTest, DpkgLockHeldElsewhereNamesTheHolderAndChangesNothing)
{
    const std::string before = root.fingerprint(aptConfiguration);
    Plan plan;
    plan.failAt = "lock";
    plan.wanted = {{"toy-lib", ""}};
    const std::string steps = run(plan);
    EXPECT_EQ(0u, steps.find("configure: ok\nresolve: toy-lib\ninstall: ")) << lastReport;
    EXPECT_NE(steps.find("unattended-upgr"), std::string::npos) << lastReport;
    EXPECT_NE(steps.find("restore: ok\n"), std::string::npos) << lastReport;
    EXPECT_EQ("toy-lib absent\n", installed("toy-lib"));
    EXPECT_EQ(before, root.fingerprint(aptConfiguration));
}

TEST_F(AptThrowawayTest, SkipCleanupKeepsTheProductSources)
{
    const std::string before = root.fingerprint(aptConfiguration);
    Plan plan;
    plan.wanted = {{"toy-lib", ""}};
    plan.skipCleanup = true;
    EXPECT_EQ("configure: ok\nresolve: toy-lib\ninstall: ok\nrestore: ok\n", run(plan)) << lastReport;
    EXPECT_NE(before, root.fingerprint(aptConfiguration));
    EXPECT_EQ("## This is temporary appended by Quillmate for \n"
              "## specify source of product's packages for APT.\n"
              "deb [signed-by=/etc/apt/keyrings/50dq_quillmate.gpg] file:///srv/toy-repo toy main\n",
              root.command("cat /etc/apt/sources.list.d/50dq_quillmate.list").output);
    EXPECT_EQ(0, root.command("cmp /srv/toy-repo/keyring.gpg /etc/apt/keyrings/50dq_quillmate.gpg").status);
    // The kept sources still serve apt on their own.
    EXPECT_EQ(0, root.command("apt-get install -y -q toy-post >/dev/null 2>&1").status);
    EXPECT_EQ("toy-post=1.0-1 ii \n", installed("toy-post"));
}

} // namespace
