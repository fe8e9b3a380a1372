#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "installers/install_up2date.h"
#include "installers/rpm_transaction_program.h"
#include "installers/stage_actions.h"
#include "packages/dependency.h"
#include "packages/shell_output.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "support/option_like_names.h"
#include "support/stopped_run.h"
#include "support/temp_dir.h"

namespace {

const std::string standIns = BRIM_DEB_STAND_INS;

// Install actions that note each stage in the stand-in's call list, so the
// order of stages and up2date runs shows in one place.
class NotingActions : public StageActions {
public:
    explicit NotingActions(const std::string& calls) : calls(calls) {}
    bool performStageActions(ComponentManager&, const std::string& stage) override
    {
        std::ofstream(calls.c_str(), std::ios::app) << "stage " << stage << "\n";
        return true;
    }
    void performPkgsFailureActions(ComponentManager&) override
    {
        std::ofstream(calls.c_str(), std::ios::app) << "pkgs-failure\n";
    }

    std::string calls;
};

// The back end over a tree with one component, the up2date-nox stand-in first
// on PATH recording into `record`.
class InstallUp2dateTest : public ::testing::Test {
protected:
    InstallUp2dateTest()
        : path("PATH", standIns + ":" + std::getenv("PATH")), recordDir("BRIM_STAND_IN_DIR", record.path()),
          packages(&env.repository), actions(record.file("calls"))
    {
        web = &tree.add("web", QmComponent::NOT_INSTALLED);
        web->request = QmComponent::REQ_INSTALL;
        errorreport::takeBuffer();
    }

    std::unique_ptr<InstallUp2date> backEnd()
    {
        std::unique_ptr<InstallUp2date> b(new InstallUp2date(&env.repository, &tree.manager, nullptr));
        b->stageActions = &actions;
        return b;
    }

    // Packages of these names, in order.
    cpkgs_t named(const std::vector<std::string>& names)
    {
        cpkgs_t list;
        for (const std::string& name : names)
            list.push_back(packages.add(test::makePackage(name, "1.0", "i386", 'b')));
        return list;
    }

    // What the Nth run of the stand-in prints and returns.
    void canned(int run, const std::string& output, int status)
    {
        record.write("up2date-nox-" + std::to_string(run) + ".out", output);
        record.write("up2date-nox-" + std::to_string(run) + ".status", std::to_string(status));
    }

    std::string calls() const { return record.read("calls"); }

    test::TempDir record;
    test::ScopedEnv path;
    test::ScopedEnv recordDir;
    test::SystemReaderEnv env;
    test::FixtureSource packages;
    test::Tree tree;
    QmComponent* web;
    NotingActions actions;
};

TEST_F(InstallUp2dateTest, NamesAreSplitIntoTwoRunsQuotedWhereTheShellWouldReadThem)
{
    const cpkgs_t list = named({"httpd", "hqt-hotfix-12", "", "it's", "$(touch pwned)", "a\nb", "my-hqt-updates",
                                "hqt-updates", "hqt-hotfi", "php-5.1+x"});
    EXPECT_EQ(InstallUp2date::packageNames(list, InstallUp2date::regularPackages),
              "httpd '' 'it'\\''s' '$(touch pwned)' 'a\nb' my-hqt-updates hqt-hotfi php-5.1+x ");
    EXPECT_EQ(InstallUp2date::packageNames(list, InstallUp2date::updatePackages), "hqt-hotfix-12 hqt-updates ");
}

TEST_F(InstallUp2dateTest, InstallRunsPrepTheTwoRunsAndPostWithHostileNamesAsSingleArguments)
{
    web->packages = named({"httpd", "hqt-updates-1", "it's", "$(touch pwned)", "a\nb", ""});
    for (const bool systemOnly : {false, true}) {
        SCOPED_TRACE(systemOnly);
        ::unlink(record.file("calls").c_str());
        std::unique_ptr<InstallUp2date> b = backEnd();
        b->resolveAll();
        b->install(systemOnly);
        EXPECT_EQ(calls(), "stage prep\n"
                           "up2date-nox [--nosig] [--] [httpd] [it's] [$(touch pwned)] [a\nb] []\n"
                           "up2date-nox [--nosig] [--] [hqt-updates-1]\n"
                           "stage post\n");
    }
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
}

// Refused before the PREP actions, so neither rpm's removal nor any up2date
// run starts.
TEST_F(InstallUp2dateTest, AnOptionLikeNameIsRefusedBeforeAnythingRuns)
{
    for (const char* name : test::optionLikeNames) {
        for (const bool removal : {false, true}) {
            SCOPED_TRACE(std::string(name) + (removal ? " removed" : ""));
            web->packages = named({"httpd", "hqt-updates-1"});
            web->packages.push_back(removal ? env.repository.addRemoverFor(name) : named({name}).front());
            // A remover keeps the name its expression gives ("--installroot" of "--installroot=/").
            const std::string refused = removal ? web->packages.back()->getObsolete(0)->getName() : name;
            std::unique_ptr<InstallUp2date> b = backEnd();
            b->resolveAll();
            EXPECT_EQ(test::failureOf([&] { b->install(false); }), test::optionLikeRefusal(refused));
            EXPECT_EQ(calls(), "");
        }
    }
}

TEST_F(InstallUp2dateTest, OnlyTheGroupsThatHaveNamesRun)
{
    const struct {
        std::vector<std::string> names;
        const char* calls;
    } cases[] = {
        {{"httpd", "php"}, "up2date-nox [--nosig] [--] [httpd] [php]\n"},
        {{"hqt-hotfix-1"}, "up2date-nox [--nosig] [--] [hqt-hotfix-1]\n"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        ::unlink(record.file("calls").c_str());
        cpkgs_t list = named(c.names);
        backEnd()->installPackages(list, false);
        EXPECT_EQ(calls(), c.calls);
    }
}

TEST_F(InstallUp2dateTest, AFailedRunIsReportedAndStopsTheInstallation)
{
    const struct {
        int failingRun;
        int status;
        const char* command;
        const char* output;
    } cases[] = {
        {1, 1, "up2date-nox --nosig -- httpd ", "first said no\n"},
        {1, 127, "up2date-nox --nosig -- httpd ", "first said no\n"},
        {2, 1, "up2date-nox --nosig -- hqt-hotfix-1 ", "second said no\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ::unlink(record.file("calls").c_str());
        canned(1, c.failingRun == 1 ? "first said no\n" : "first went well\n", c.failingRun == 1 ? c.status : 0);
        canned(2, "second said no\n", c.failingRun == 2 ? c.status : 0);
        cpkgs_t list = named({"hqt-hotfix-1", "httpd"});

        error e;
        EXPECT_EQ(test::failureOf([&] { backEnd()->installPackages(list, false); }, &e),
                  "The up2date utility failed to install the required packages.\n");
        EXPECT_EQ(e.getClass(), error::e_packages);
        EXPECT_EQ(e.getState(), error::s_broken);
        EXPECT_EQ(e.getSupport(), error::su_need);
        EXPECT_EQ(errorreport::takeBuffer(),
                  "Up2data failed to install packages:\n"
                  "Error: The up2date utility failed to install the required packages.\n\n"
                  "Command line: " + std::string(c.command) + "\n"
                  "Return code: " + std::to_string(c.status) + "\n"
                  "Output:\n" + c.output + "\n");
        EXPECT_EQ(calls().find("[hqt-hotfix-1]") != std::string::npos, c.failingRun == 2)
            << "no second run after a failed first";
    }
}

TEST_F(InstallUp2dateTest, ARunEndedByASignalAddsItsOwnLine)
{
    record.write("up2date-nox-1.signal", "KILL");
    cpkgs_t list = named({"httpd"});
    error e;
    const std::string text = test::failureOf([&] { backEnd()->installPackages(list, false); }, &e);
    EXPECT_EQ(text.find("Failed to run the up2date utility.\n"), 0u) << text;
    EXPECT_EQ(e.getClass(), error::e_system);
    EXPECT_EQ(errorreport::takeBuffer(), "Up2data failed to install packages:\nError: " + text +
                                             "\nCommand line: up2date-nox --nosig -- httpd \nReturn code: 0\nOutput:\n\n");
}

TEST_F(InstallUp2dateTest, AStopReachesUp2dateWhichIsWaitedForAndNotReported)
{
    record.write("up2date-nox-1.trap", "");
    cpkgs_t list = named({"httpd", "hqt-updates-1"});
    const test::StoppedRun run = test::stoppedRun([this] { return !record.read("events").empty(); },
                                                  [&] { backEnd()->installPackages(list, false); });

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.failure, "Failed to run the up2date utility.\n" + Messages::getMessage("user_canceled") + "\n");
    EXPECT_EQ(record.read("events"), "waiting\nsignalled\nfinished\n") << "ended by itself, long after the grace";
    EXPECT_EQ(errorreport::takeBuffer(), "");
    EXPECT_EQ(calls().find("hqt-updates-1"), std::string::npos);
}

// up2date-nox installs only; the packages a removal names go with rpm, whose
// private database (HOME) is the oracle: zt-old, zt-older and zt-kept are in it.
class Up2dateRemovalTest : public InstallUp2dateTest {
protected:
    Up2dateRemovalTest()
    {
        RpmTransactionProgram::path = BRIM_RPM_TRANSACTION_PROGRAM;
        for (const char* name : {"zt-old", "zt-older", "zt-kept"}) {
            const std::string spec =
                rpms.write(std::string(name) + ".spec", "Name: " + std::string(name) +
                                                            "\nVersion: 1.0\nRelease: 1\nSummary: t\n"
                                                            "License: none\nBuildArch: noarch\n%description\nt\n%files\n");
            test::shellOutput("rpmbuild -bb --quiet --define '_topdir " + rpms.file("top") + "' " + spec + " 2>&1");
        }
        test::shellOutput("rpm -i --justdb --nodeps " + rpms.file("top/RPMS/noarch/*.rpm") + " 2>&1");
    }

    // Installs httpd with up2date and removes `removed`; what rpm still lists.
    std::string installRemoving(const std::vector<std::string>& removed)
    {
        web->packages = named({"httpd"});
        for (const std::string& name : removed) {
            Package* old = packages.add(test::makePackage(name, "1.0-1", "noarch", 's'));
            old->addProvide(name + " = 1.0-1");
            web->packages.push_back(env.repository.addRemoverFor(name));
        }
        std::unique_ptr<InstallUp2date> b = backEnd();
        b->resolveAll();
        b->install(false);
        return installed();
    }
    static std::string installed() { return test::shellOutput("rpm -qa --qf '%{NAME}\\n' | sort"); }

    test::TempDir rpms;
    test::ScopedEnv home{"HOME", rpms.path()};
};

TEST_F(Up2dateRemovalTest, OneRemovalGoesWithRpm)
{
    ASSERT_EQ(installed(), "zt-kept\nzt-old\nzt-older\n");
    EXPECT_EQ(installRemoving({"zt-old"}), "zt-kept\nzt-older\n");
    EXPECT_EQ(calls(), "stage prep\nup2date-nox [--nosig] [--] [httpd]\nstage post\n");
    EXPECT_EQ(errorreport::takeBuffer(), "");
}

TEST_F(Up2dateRemovalTest, SeveralRemovalsGoInOneRpmTransaction)
{
    EXPECT_EQ(installRemoving({"zt-old", "zt-older"}), "zt-kept\n");
    EXPECT_EQ(calls(), "stage prep\nup2date-nox [--nosig] [--] [httpd]\nstage post\n");
}

TEST_F(Up2dateRemovalTest, ARemovalRpmRefusesFailsTheRun)
{
    error e;
    EXPECT_NE(test::failureOf([&] { installRemoving({"zt-absent"}); }, &e), "no failure");
    EXPECT_NE(errorreport::takeBuffer().find("rpm -e --allmatches"), std::string::npos);
    EXPECT_EQ(installed(), "zt-kept\nzt-old\nzt-older\n");
}

TEST_F(InstallUp2dateTest, ResolveTakesTheSelectionAsItIsOnce)
{
    web->packages = named({"httpd", "hqt-hotfix-1"});
    std::unique_ptr<InstallUp2date> b = backEnd();
    cpkgs_t& list = b->resolveAll();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::string(list[0]->getName()), "httpd");
    error e;
    EXPECT_NE(test::failureOf([&] { b->resolveAll(); }, &e), "no failure");
    EXPECT_EQ(e.getClass(), error::e_internal);
}

} // namespace
