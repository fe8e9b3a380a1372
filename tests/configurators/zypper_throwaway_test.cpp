// The zypper configurator and back end with the real zypper and rpm, in a
// throwaway root over toy repositories.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>
#include <sys/stat.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "configurators/zypper_configurator.h"
#include "configurators/zypper_product_files.h"
#include "configurators/zypper_root_fixture.h"
#include "installers/install_zypper.h"
#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "support/killed_parent.h"
#include "support/log_capture.h"
#include "system/file_fetcher.h"
#include "system/http_test_server.h"

namespace {

const char* const installFixed =
    "zypper --non-interactive --no-gpg-checks install --auto-agree-with-licenses --force-resolution ";

// What runs inside the root: the run's sources over the toy repositories
// (release R1 with its build and thirdparty directories, R2 with its build
// directory), the configurator, and a component asking for `wanted`.
struct ZypperRun {
    explicit ZypperRun(const std::vector<std::string>& wanted = {},
                       const std::string& base = std::string(test::ZypperRoot::toysInside) + "/")
        : fetcher(base + "products.inf3", "/tmp"),
          manager(&env.repository, test::treeSourceKinds()), offered(&env.repository),
          zypper("", &manager, &env.repository)
    {
        Messages::init();
        errorreport::takeBuffer();
        r1 = test::loadedBuild("r1/suse.inf3", "", "thirdparty");
        r1->_inf->_release_id = "R1";
        manager.addBuildSources(fetcher, r1);
        r2 = test::loadedBuild("r2/suse.inf3");
        r2->_inf->_release_id = "R2";
        manager.addBuildSources(fetcher, r2);
        web = &tree.add("web", QmComponent::NOT_INSTALLED);
        web->request = QmComponent::REQ_INSTALL;
        for (const std::string& name : wanted)
            web->packages.push_back(offered.add(test::makePackage(name, "1.0-1", "noarch", 'b')));
        ::unlink("/var/tmp/zypper-calls");
    }

    std::unique_ptr<InstallZypper> backEnd()
    {
        std::unique_ptr<InstallZypper> b(static_cast<InstallZypper*>(zypper.createInstaller(&tree.manager)));
        b->debug = false;
        return b;
    }

    // zypper's calls since the last look, then forgotten.
    static std::string calls()
    {
        const std::string text = test::shellOutput("cat /var/tmp/zypper-calls 2>/dev/null || true");
        ::unlink("/var/tmp/zypper-calls");
        return text;
    }
    static std::string aliases()
    {
        return test::shellOutput("/usr/bin/zypper -q lr 2>/dev/null | "
                                 "awk -F'|' 'NF > 2 { gsub(/ /, \"\", $2); if ($2 != \"Alias\") print $2 }'");
    }
    static bool installed(const std::string& name)
    {
        return ::system(("rpm -q " + name + " >/dev/null 2>&1").c_str()) == 0;
    }

    test::SystemReaderEnv env;
    FileFetcher fetcher;
    SourceManager manager;
    test::FixtureSource offered;
    test::Tree tree;
    QmComponent* web;
    boost::shared_ptr<Build> r1;
    boost::shared_ptr<Build> r2;
    ZypperConfigurator zypper;
};

class ZypperThrowawayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = zypperRoot.prepare();
        if (!why.empty())
            GTEST_SKIP() << why;
    }

    test::ScopedEnv path{"PATH", "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"};
    test::ZypperRoot zypperRoot;
};

TEST_F(ZypperThrowawayTest, PassesAddAndRemoveRepositoriesAndRestoreTakesThemAll)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run;
        run.zypper.checkZypper();
        run.zypper.configure();
        out += "configured:\n" + ZypperRun::aliases() + ZypperRun::calls();
        run.zypper.reconfigureSources();
        out += "second pass:\n" + ZypperRun::calls();
        run.manager.dropSource(run.r2);
        run.zypper.reconfigureSources();
        out += "without R2:\n" + ZypperRun::aliases() + ZypperRun::calls();
        run.zypper.restoreIfConfigured();
        out += "restored:\n" + ZypperRun::aliases() + ZypperRun::calls();
        out += test::shellOutput("cat /etc/zypp/vendors.d/brimcore.vendor");
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "configured:\nR1-dist\nR1-thirdparty\nR2-dist\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r1/dist/ R1-dist\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r1/thirdparty/ R1-thirdparty\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r2/dist/ R2-dist\n"
                        "second pass:\n"
                        "without R2:\nR1-dist\nR1-thirdparty\nremoverepo R2-dist\n"
                        "restored:\nremoverepo R1-dist\nremoverepo R1-thirdparty\n"
                        "[main]\nvendors = brimcore,dravik\n");
}

TEST_F(ZypperThrowawayTest, AFailingFirstPassLeavesZyppersListAsItWas)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        test::shellOutput("/usr/bin/zypper -q addrepo -t rpm-md /srv/zypper-toys/r2/dist/ machine-own");
        ZypperRun run;
        // A second build of release R1: its id repeats after R1's two adds.
        const boost::shared_ptr<Build> again = test::loadedBuild("r2/suse.inf3");
        again->_inf->_release_id = "R1";
        run.manager.dropSource(run.r2);
        run.manager.addBuildSources(run.fetcher, again);
        out += test::failureOf([&] { run.zypper.configure(); });
        out += "list:\n" + ZypperRun::aliases() + ZypperRun::calls();
        return run.zypper.configured ? 1 : 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Unable to configure sources to zypper: Used Release and Addons have not uniq IDs.\n"
                        "list:\nmachine-own\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r1/dist/ R1-dist\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r1/thirdparty/ R1-thirdparty\n"
                        "removerepo R1-dist\nremoverepo R1-thirdparty\n");
}

// The operator's own repository under a product alias, written by hand.
const char* const operatorsFile = "# mine, not the product's\n[R1-dist]\nname=Operator's\nenabled=1\n"
                                  "autorefresh=0\nbaseurl = dir:/srv/zypper-toys/r2/dist\ntype=rpm-md\n";

std::string operatorsFileNow()
{
    return test::shellOutput("stat -c %a /etc/zypp/repos.d/R1-dist.repo 2>&1; cat /etc/zypp/repos.d/R1-dist.repo 2>&1");
}

// Puts the operator's own repository under the product's alias; what it is then.
std::string putOperatorsFile()
{
    test::shellOutput("mkdir -p /etc/zypp/repos.d");
    std::ofstream("/etc/zypp/repos.d/R1-dist.repo") << operatorsFile;
    ::chmod("/etc/zypp/repos.d/R1-dist.repo", 0640);
    return operatorsFileNow();
}

TEST_F(ZypperThrowawayTest, AnOperatorsRepositoryUnderAProductAliasComesBackByteForByte)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        const std::string before = putOperatorsFile();
        ZypperRun run;
        run.zypper.configure();
        out += "during: " + test::shellOutput("grep baseurl /etc/zypp/repos.d/R1-dist.repo");
        run.zypper.restoreIfConfigured();
        out += "back: " + std::to_string(operatorsFileNow() == before) + "\n";
        out += ZypperRun::aliases();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "during: baseurl=dir:/srv/zypper-toys/r1/dist\nback: 1\nR1-dist\n");
}

TEST_F(ZypperThrowawayTest, AnOperatorsRepositoryComesBackAfterAFailedPass)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        const std::string before = putOperatorsFile();
        ZypperRun run;
        // A second build of release R1: its id repeats after R1's two adds.
        const boost::shared_ptr<Build> again = test::loadedBuild("r2/suse.inf3");
        again->_inf->_release_id = "R1";
        run.manager.dropSource(run.r2);
        run.manager.addBuildSources(run.fetcher, again);
        out += test::failureOf([&] { run.zypper.configure(); });
        run.zypper.restoreIfConfigured();
        out += "back: " + std::to_string(operatorsFileNow() == before) + "\n";
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Unable to configure sources to zypper: Used Release and Addons have not uniq IDs.\nback: 1\n");
}

TEST_F(ZypperThrowawayTest, ALeftoverOfAnEarlierRunIsReplacedAndGoesForGood)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        test::shellOutput("/usr/bin/zypper -q addrepo -t rpm-md /srv/zypper-toys/r1/dist/ R1-dist");
        ZypperRun run;
        run.zypper.configure();
        out += ZypperRun::calls();
        run.zypper.restoreIfConfigured();
        out += "left: " + ZypperRun::aliases() + "\n";
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "addrepo -t rpm-md /srv/zypper-toys/r1/dist/ R1-dist\nremoverepo R1-dist\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r1/dist/ R1-dist\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r1/thirdparty/ R1-thirdparty\n"
                        "addrepo -t rpm-md /srv/zypper-toys/r2/dist/ R2-dist\n"
                        "left: \n");
}

// The toy repositories over HTTP for alice alone ("alice:s3cret'q7" in
// Base64: a quote in the password, which zypper takes as libcurl does).
void serveToysWithLogin(test::HttpTestServer& server)
{
    server.server.Get("/(.*)", [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Authorization") != "Basic YWxpY2U6czNjcmV0J3E3") {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"toys\"");
            return;
        }
        std::ifstream in(std::string(test::ZypperRoot::toysInside) + "/" + request.matches[1].str(), std::ios::binary);
        if (!in) {
            response.status = 404;
            return;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        response.set_content(bytes.str(), "application/octet-stream");
    });
}

// zypper gets the password from a root-only file its URL names: no command
// line carries it, no file under /etc/zypp that others read holds it, and the
// files go with the restore.
TEST_F(ZypperThrowawayTest, APasswordOfTheSourceReachesZypperOnlyThroughARootOnlyFile)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        test::HttpTestServer server;
        serveToysWithLogin(server);
        const std::string port = std::to_string(server.port());
        ZypperRun run({"zt-app"}, "http://alice:s3cret'q7@127.0.0.1:" + port + "/");
        run.zypper.configure();
        {
            std::unique_ptr<InstallZypper> b = run.backEnd();
            for (const Package* p : b->resolveAll())
                out += std::string(p->getName()) + " ";
            out += "\n";
        }
        std::string calls = ZypperRun::calls();
        out += "password on a command line: " + std::to_string(calls.find("s3cret") != std::string::npos) + "\n";
        for (std::string::size_type at = calls.find(port); at != std::string::npos; at = calls.find(port))
            calls.replace(at, port.size(), "PORT");
        out += calls.substr(0, calls.find("--non-interactive"));
        out += test::shellOutput("cd /etc/zypp && grep -rl s3cret . | sort | xargs stat -c '%a %U %n'");
        out += test::shellOutput("cat /etc/zypp/credentials.d/brimcore-R1-dist");
        run.zypper.restoreIfConfigured();
        out += "after: " + test::shellOutput("grep -rl s3cret /etc/zypp; test -e /etc/zypp/credentials.d && echo kept; true");
        out += ZypperRun::aliases();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "zt-app zt-lib \n"
                        "password on a command line: 0\n"
                        "--version\n"
                        "addrepo -t rpm-md http://alice@127.0.0.1:PORT/r1/dist/?credentials=brimcore-R1-dist R1-dist\n"
                        "addrepo -t rpm-md http://alice@127.0.0.1:PORT/r1/thirdparty/?credentials=brimcore-R1-thirdparty "
                        "R1-thirdparty\n"
                        "addrepo -t rpm-md http://alice@127.0.0.1:PORT/r2/dist/?credentials=brimcore-R2-dist R2-dist\n"
                        "600 root ./credentials.d/brimcore-R1-dist\n"
                        "600 root ./credentials.d/brimcore-R1-thirdparty\n"
                        "600 root ./credentials.d/brimcore-R2-dist\n" +
                            std::string(zypperProductMark) + "\nusername=alice\npassword=s3cret'q7\n"
                        "after: ");
}

// A zypper older than 1.0 (here one that says so) knows no credentials file:
// the run writes each repository file itself (making zypper's directory, which
// the root lacks), root's alone, with the login in its URL; zypper reads it,
// fetches through the login and installs, no command line carries the
// password, and the files go with the restore.
TEST_F(ZypperThrowawayTest, AnOldZypperReadsTheLoginFromARepositoryFileOfRootsAlone)
{
    ASSERT_EQ(0, zypperRoot.root
                     .command("printf '#!/bin/sh\\necho \"$*\" >> /var/tmp/zypper-calls\\n"
                              "[ \"$1\" = --version ] && { echo zypper 0.11.11; exit 0; }\\n"
                              "exec /usr/bin/zypper \"$@\"\\n' > /usr/local/bin/zypper")
                     .status);
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        test::HttpTestServer server;
        serveToysWithLogin(server);
        const std::string port = std::to_string(server.port());
        ZypperRun run({"zt-app"}, "http://alice:s3cret'q7@127.0.0.1:" + port + "/");
        run.zypper.configure();
        out += test::shellOutput("cd /etc/zypp && grep -rl s3cret . | sort | xargs stat -c '%a %U %n'");
        out += test::shellOutput("cat /etc/zypp/repos.d/R1-dist.repo | sed s/:" + port + "/:PORT/");
        {
            std::unique_ptr<InstallZypper> b = run.backEnd();
            for (const Package* p : b->resolveAll())
                out += std::string(p->getName()) + " ";
            out += "\n";
            b->install(false);
        }
        out += "installed: " + std::to_string(ZypperRun::installed("zt-app") && ZypperRun::installed("zt-lib")) + "\n";
        const std::string calls = ZypperRun::calls();
        out += "password on a command line: " + std::to_string(calls.find("s3cret") != std::string::npos) + "\n";
        out += "addrepo: " + std::to_string(calls.find("addrepo") != std::string::npos) + "\n";
        run.zypper.restoreIfConfigured();
        out += "after: " + test::shellOutput("grep -rl s3cret /etc/zypp; test -e /etc/zypp/credentials.d && echo kept; true");
        out += ZypperRun::aliases();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "600 root ./repos.d/R1-dist.repo\n"
                        "600 root ./repos.d/R1-thirdparty.repo\n"
                        "600 root ./repos.d/R2-dist.repo\n" +
                            std::string(zypperProductMark) + "\n[R1-dist]\nname=R1-dist\nenabled=1\nautorefresh=0\n"
                        "baseurl=http://alice:s3cret'q7@127.0.0.1:PORT/r1/dist/\ntype=rpm-md\n"
                        "zt-app zt-lib \n"
                        "installed: 1\n"
                        "password on a command line: 0\n"
                        "addrepo: 0\n"
                        "after: ");
}

// A run killed (SIGKILL) once its repositories stand with a login, on either
// way zypper takes one, under the aliases the next run wants or others: the
// next run, from another source, leaves no file of the killed one, while it
// works or after it, and an operator's repository with a login of its own
// stays as it was.
TEST_F(ZypperThrowawayTest, AKilledRunsLoginFilesGoWithTheNextRunFromAnotherSource)
{
    const char* const oldZypper = "printf '#!/bin/sh\\necho \"$*\" >> /var/tmp/zypper-calls\\n"
                                  "[ \"$1\" = --version ] && { echo zypper 0.11.11; exit 0; }\\n"
                                  "exec /usr/bin/zypper \"$@\"\\n' > /usr/local/bin/zypper";
    const char* const operatorsRepo = "[mine]\nname=mine\nenabled=1\nautorefresh=0\n"
                                      "baseurl=http://bob@127.0.0.1:2/x/?credentials=mine\ntype=rpm-md\n";
    const struct {
        const char* what;
        bool oldZypper;
        // The killed run's release ids; the next run's are R1 and R2.
        const char* releases[2];
    } cases[] = {
        {"credentials file, same aliases", false, {"R1", "R2"}},
        {"credentials file, other aliases", false, {"C1", "C2"}},
        {"own repository file, same aliases", true, {"R1", "R2"}},
        {"own repository file, other aliases", true, {"C1", "C2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, zypperRoot.root
                         .command(std::string("/usr/bin/zypper -q removerepo --all >/dev/null 2>&1; "
                                              "rm -rf /etc/zypp/repos.d /etc/zypp/credentials.d /var/tmp/cut-ready; ") +
                                  (c.oldZypper ? oldZypper : "true"))
                         .status);
        const std::string first = c.releases[0];
        const std::string second = c.releases[1];
        const test::ThrowawayRoot::Result r =
            zypperRoot.root.run([&first, &second, operatorsRepo](std::string& out) {
                test::shellOutput("mkdir -p /etc/zypp/repos.d /etc/zypp/credentials.d");
                std::ofstream("/etc/zypp/repos.d/mine.repo") << operatorsRepo;
                std::ofstream("/etc/zypp/credentials.d/mine") << "username=bob\npassword=Op3rpw\n";
                const test::OrphanedRun killed = test::killParentMidRun(
                    [&first, &second] {
                        ZypperRun cut({}, "http://alice:Cut9pw@127.0.0.1:1/");
                        cut.r1->_inf->_release_id = first;
                        cut.r2->_inf->_release_id = second;
                        cut.zypper.configure();
                        std::ofstream("/var/tmp/cut-ready") << "ready\n";
                        for (;;)
                            ::pause();
                    },
                    [] { return boost::filesystem::exists("/var/tmp/cut-ready"); }, 120);
                out += "killed: " + std::to_string(killed.started) + "\n";
                out += "left by it: " + test::shellOutput("grep -rl Cut9pw /etc/zypp | wc -l");

                ZypperRun next;
                next.zypper.configure();
                out += "during: " + test::shellOutput("grep -rl Cut9pw /etc/zypp; ls /etc/zypp/credentials.d") +
                       ZypperRun::aliases();
                next.zypper.restoreIfConfigured();
                out += "after: " +
                       test::shellOutput("grep -rl Cut9pw /etc/zypp; grep -rl '127.0.0.1:1/' /etc/zypp/repos.d; "
                                         "ls -A /etc/zypp/repos.d /etc/zypp/credentials.d") +
                       ZypperRun::aliases();
                out += test::shellOutput("cat /etc/zypp/repos.d/mine.repo /etc/zypp/credentials.d/mine");
                return 0;
            });
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, std::string("killed: 1\nleft by it: 3\n") +
                                "during: mine\nR1-dist\nR1-thirdparty\nR2-dist\nmine\n"
                                "after: /etc/zypp/credentials.d:\nmine\n\n/etc/zypp/repos.d:\nmine.repo\nmine\n" +
                                operatorsRepo + "username=bob\npassword=Op3rpw\n");
    }
}

// zypper's addrepo exits 0 also when it writes an empty file into a full
// directory; a read-only one makes it fail. Either way the run stops naming the
// alias, and nothing of the add is left.
TEST_F(ZypperThrowawayTest, AnAliasZypperCannotWriteStopsTheRunNamingItAndLeavesNoFile)
{
    const struct {
        const char* name;
        const char* prepare;
        std::string failure;
        const char* left;
    } cases[] = {
        {"full", "mount -t tmpfs -o size=16k tmpfs /etc/zypp/repos.d && "
                 "{ dd if=/dev/zero of=/etc/zypp/repos.d/fill bs=4k 2>/dev/null || true; }",
         formatMessage("err_zypper_repo_not_added_no_space", "\"R1-dist\"", "/etc/zypp/repos.d"), "fill\n"},
        {"read-only", "mount --bind /etc/zypp/repos.d /etc/zypp/repos.d && "
                      "mount -o remount,bind,ro /etc/zypp/repos.d",
         formatMessage("err_zypper_repo_not_added", "\"R1-dist\""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string prepare = c.prepare;
        const test::ThrowawayRoot::Result r = zypperRoot.root.run([&prepare](std::string& out) {
            Messages::init();
            test::shellOutput("mkdir -p /etc/zypp/repos.d && " + prepare);
            ZypperRun run({"zt-app"});
            out += test::failureOf([&] { run.zypper.configure(); });
            out += "configured: " + std::to_string(run.zypper.configured) + "\n";
            out += test::shellOutput("ls /etc/zypp/repos.d");
            out += ZypperRun::aliases();
            return 0;
        });
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, c.failure + "\nconfigured: 0\n" + c.left);
    }
}

// The empty file a full directory left once: zypper adds the alias beside it,
// and the restore takes both.
TEST_F(ZypperThrowawayTest, AnEmptyFileOfAnEarlierRunGoesWithTheRestore)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        test::shellOutput("mkdir -p /etc/zypp/repos.d && : > /etc/zypp/repos.d/R1-dist.repo");
        ZypperRun run;
        run.zypper.configure();
        out += "during: " + ZypperRun::aliases();
        run.zypper.restoreIfConfigured();
        out += "after: " + test::shellOutput("ls /etc/zypp/repos.d") + ZypperRun::aliases();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "during: R1-dist\nR1-thirdparty\nR2-dist\nafter: ");
}

TEST_F(ZypperThrowawayTest, TheDryRunIsReadBackAndOneRunInstallsEverything)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run({"zt-app"});
        run.zypper.configure();
        {
            std::unique_ptr<InstallZypper> b = run.backEnd();
            for (const Package* p : b->resolveAll())
                out += std::string(p->getName()) + " " + p->getVersion().toString() + " " + char(p->getType()) + "\n";
            out += "output kept: " + std::to_string(boost::filesystem::exists(b->outputPath)) + "\n";
            b->install(false);
            const bool both = ZypperRun::installed("zt-app") && ZypperRun::installed("zt-lib");
            out += "installed: " + std::to_string(both) + "\n";
            const std::string kept = b->outputPath;
            b.reset();
            out += "output after: " + std::to_string(boost::filesystem::exists(kept)) + "\n";
        }
        run.zypper.restoreIfConfigured();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "zt-app 1.0-1 b\nzt-lib 1.0-1 u\noutput kept: 1\ninstalled: 1\noutput after: 0\n");
}

TEST_F(ZypperThrowawayTest, AnUnmetRequirementShowsZyppersProblemAndStops)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run({"zt-needy"});
        run.zypper.configure();
        std::unique_ptr<InstallZypper> b = run.backEnd();
        out += test::failureOf([&] { b->resolveAll(); });
        out += errorreport::takeBuffer();
        out += "output kept: " + std::to_string(boost::filesystem::exists(b->outputPath)) + "\n";
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Installation will not continue\n"
                        "zypper exited with code 4\n\n"
                        "Loading repository data...\nReading installed packages...\nResolving package dependencies...\n"
                        "Problem: nothing provides zt-nowhere needed by zt-needy-1.0-1.noarch\n"
                        " Solution 1: do not install zt-needy-1.0-1.noarch\n"
                        " Solution 2: break zt-needy-1.0-1.noarch by ignoring some of its dependencies\n\n\n"
                        "Zypper failed to resolve packages:\n"
                        "Command line: zypper --non-interactive --no-gpg-checks --xmlout install --dry-run "
                        "--force-resolution -- zt-needy \n"
                        "Return code: 4\n"
                        "output kept: 1\n");
}

// zypper's 106: a repository it could not read was skipped. The install run
// goes on when rpm shows everything done; the dry run stops, naming it.
TEST_F(ZypperThrowawayTest, AnUnreachableRepositoryAfterTheDryRunOnlyWarns)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run({"zt-app"});
        run.zypper.configure();
        std::unique_ptr<InstallZypper> b = run.backEnd();
        b->resolveAll();
        test::shellOutput("/usr/bin/zypper -q addrepo -t rpm-md file:///srv/nowhere gone-away");
        errorreport::takeBuffer();
        test::LogCapture log(0);
        out += test::failureOf([&] { b->installPackages(b->installList, false); }) + "\n";
        out += "installed: " + std::to_string(ZypperRun::installed("zt-app") && ZypperRun::installed("zt-lib")) + "\n";
        const bool warned =
            log.text().find(formatMessage("zypper_repos_skipped_warning", "'gone-away'")) != std::string::npos;
        out += "warned: " + std::to_string(warned) + "\n";
        out += "done: " + std::to_string(b->installDone) + "\n";
        out += errorreport::takeBuffer();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "no failure\ninstalled: 1\nwarned: 1\ndone: 1\n");
}

TEST_F(ZypperThrowawayTest, AnUnreachableRepositoryStopsTheDryRunNamingIt)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        test::shellOutput("/usr/bin/zypper -q addrepo -t rpm-md file:///srv/nowhere gone-away");
        ZypperRun run({"zt-app"});
        run.zypper.configure();
        std::unique_ptr<InstallZypper> b = run.backEnd();
        out += test::failureOf([&] { b->resolveAll(); });
        out += "installed: " + std::to_string(ZypperRun::installed("zt-app")) + "\n";
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Installation will not continue\n" + formatMessage("err_zypper_repos_skipped", "'gone-away'") +
                            "\ninstalled: 0\n");
}

TEST_F(ZypperThrowawayTest, AFailingPreStepIsReportedWithZyppersCode)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run({"zt-failpre"});
        run.zypper.configure();
        std::unique_ptr<InstallZypper> b = run.backEnd();
        b->resolveAll();
        errorreport::takeBuffer();
        out += test::failureOf([&] { b->installPackages(b->installList, false); });
        out += errorreport::takeBuffer();
        out += "installed: " + std::to_string(ZypperRun::installed("zt-failpre")) + "\n";
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "The Zypper utility failed to install the required packages.\n"
                        "Zypper failed to install packages:\n"
                        "Error: The Zypper utility failed to install the required packages.\n\n"
                        "Command line: " + std::string(installFixed) + "-- zt-failpre \n"
                        "Return code: 8\n"
                        "installed: 0\n");
}

TEST_F(ZypperThrowawayTest, AStopDuringTheSlowPreStepWaitsForZypperToFinish)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run({"zt-slow"});
        run.zypper.configure();
        std::unique_ptr<InstallZypper> b = run.backEnd();
        b->resolveAll();
        errorreport::takeBuffer();
        // The grace is shorter than the step: nothing may be killed after it.
        ChildReaper::stopGraceMs = 500;
        cancellation::reset();
        std::thread stopper([] {
            for (int i = 0; i < 600 && !boost::filesystem::exists("/var/tmp/zt-slow-started"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cancellation::requestStop(0);
        });
        out += test::failureOf([&] { b->installPackages(b->installList, false); });
        // Looked at the moment the stop error arrives.
        out += "done marker: " + std::to_string(boost::filesystem::exists("/var/tmp/zt-slow-done")) + "\n";
        out += "installed: " + std::to_string(ZypperRun::installed("zt-slow")) + "\n";
        stopper.join();
        out += "stopped: " + std::to_string(cancellation::isStopped()) + "\n";
        out += "report: " + errorreport::takeBuffer() + "\n";
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, Messages::getMessage("user_canceled") + "\n"
                        "done marker: 1\ninstalled: 1\nstopped: 1\nreport: \n");
}

// The installer is killed while zypper installs (zt-slow's pre step holds the
// transaction, and zt-late comes after it): zypper finishes the whole
// transaction alone, where a broken pipe once ended it between two packages.
TEST_F(ZypperThrowawayTest, AKilledInstallerLeavesZypperToInstallEveryPackage)
{
    const test::ThrowawayRoot::Result r = zypperRoot.root.run([](std::string& out) {
        ZypperRun run({"zt-app", "zt-late"});
        run.zypper.configure();
        std::unique_ptr<InstallZypper> b = run.backEnd();
        b->resolveAll();
        const test::OrphanedRun killed = test::killParentMidRun(
            [&] { b->installPackages(b->installList, false); },
            [] { return boost::filesystem::exists("/var/tmp/zt-slow-started"); }, 120);
        out += "killed mid-way: " + std::to_string(killed.started && killed.grouped) + "\n";
        out += "zypper ended: " + std::to_string(killed.ended) + "\n";
        for (const char* name : {"zt-lib", "zt-app", "zt-slow", "zt-late"})
            out += std::string(name) + ": " + std::to_string(ZypperRun::installed(name)) + "\n";
        run.zypper.restoreIfConfigured();
        return 0;
    });
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "killed mid-way: 1\nzypper ended: 1\nzt-lib: 1\nzt-app: 1\nzt-slow: 1\nzt-late: 1\n")
        << zypperRoot.root.console();
}

} // namespace
