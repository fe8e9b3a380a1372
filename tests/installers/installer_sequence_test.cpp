#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "components/component_manager.h"
#include "installers/installer.h"
#include "installers/stage_actions.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/option_like_names.h"

namespace {

using test::FixtureSource;
using test::makePackage;

// Install actions that record each stage into the shared call list and fail
// the stages they are told to.
class RecordingActions : public StageActions {
public:
    explicit RecordingActions(std::vector<std::string>& calls_) : calls(calls_) {}
    bool performStageActions(ComponentManager&, const std::string& stage) override
    {
        calls.push_back(stage);
        return stage != failStage;
    }
    void performPkgsFailureActions(ComponentManager&) override { calls.push_back("pkgs-failure"); }

    std::vector<std::string>& calls;
    std::string failStage;
};

// The sequence of the base class over package steps that only record what
// they were given: "packages <names>" with " -b" when build packages are left
// out, "download".
class RecordingInstaller : public Installer {
public:
    RecordingInstaller(Repository* repository, ComponentManager* components, StageActions* actions,
                       std::vector<std::string>& calls_)
        : Installer(repository, components, nullptr, actions), calls(calls_)
    {
    }
    cpkgs_t& resolveAll() override { return installList; }
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override
    {
        std::string call = "packages";
        for (const Package* package : list)
            call += std::string(" ") + package->getName();
        if (skipBuildPackages)
            call += " -b";
        calls.push_back(call);
        if (list.size() == failListSize && failWith == "error")
            throw error(error::e_packages, error::r_again, error::s_broken, error::su_need) << "rpm said no";
        if (list.size() == failListSize && failWith == "other")
            throw std::runtime_error("out of luck");
    }
    void installGroup(cpkgs_t&) override { calls.push_back("group"); }
    void downloadPackages(bool) override { calls.push_back("download"); }

    std::vector<std::string>& calls;
    std::size_t failListSize = 0;
    std::string failWith;
};

class InstallSequenceTest : public ::testing::Test {
protected:
    InstallSequenceTest() : source(&repository), actions(calls), log(3)
    {
        app = source.add(makePackage("app", "1.0", "x86_64", 'u'));
        build = source.add(makePackage("app-build", "1.0", "x86_64", 'b'));
        boot = source.add(makePackage("boot", "1.0", "x86_64", 'u'));
    }

    Repository repository;
    FixtureSource source;
    ComponentManager components;
    std::vector<std::string> calls;
    RecordingActions actions;
    test::LogCapture log;
    Package* app;
    Package* build;
    Package* boot;
};

TEST_F(InstallSequenceTest, SystemOnlyDecidesStagesAndBuildPackages)
{
    struct Case {
        bool systemOnly;
        bool ignoreSystemOnly;
        bool withBootstrapper;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {false, false, false, {"download", "prep", "packages app app-build", "post"}},
        {true, false, false, {"download", "packages app app-build -b"}},
        {true, true, false, {"download", "prep", "packages app app-build", "post"}},
        {false, false, true, {"download", "packages boot", "prep", "packages app app-build", "post"}},
        {true, false, true, {"download", "packages app app-build -b"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        RecordingInstaller installer(&repository, &components, &actions, calls);
        installer.installList = {app, build};
        if (c.withBootstrapper)
            installer.bootstrapperPackages = {boot};
        installer.ignoreSystemOnly = c.ignoreSystemOnly;
        log.clear();

        installer.install(c.systemOnly);

        EXPECT_EQ(calls, c.expected) << "systemOnly " << c.systemOnly << ", ignoreSystemOnly " << c.ignoreSystemOnly;
        EXPECT_NE(log.text().find("Install command successfully completed"), std::string::npos);
    }
}

// Each record of the sequence is a line of its own.
TEST_F(InstallSequenceTest, EveryRecordEndsItsLine)
{
    RecordingInstaller installer(&repository, &components, &actions, calls);
    installer.installList = {app};
    installer.install(false);
    const std::string text = log.text();
    for (const char* line : {"installPrep: Perform PREP actions\n", "installPost: Perform POST actions\n",
                             "Install command successfully completed\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
    EXPECT_EQ(text.back(), '\n') << text;
}

TEST_F(InstallSequenceTest, FailuresStopTheSequenceAndOnlyPackageErrorsRunFailureActions)
{
    struct Case {
        const char* failStage;
        std::size_t failListSize;
        const char* failWith;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The bootstrapper's own install fails before any PREP action.
        {"", 1, "error", {"download", "packages boot"}},
        {"prep", 0, "", {"download", "packages boot", "prep"}},
        {"", 2, "error", {"download", "packages boot", "prep", "packages app app-build", "pkgs-failure"}},
        {"", 2, "other", {"download", "packages boot", "prep", "packages app app-build"}},
        {"post", 0, "", {"download", "packages boot", "prep", "packages app app-build", "post"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        actions.failStage = c.failStage;
        RecordingInstaller installer(&repository, &components, &actions, calls);
        installer.installList = {app, build};
        installer.bootstrapperPackages = {boot};
        installer.failListSize = c.failListSize;
        installer.failWith = c.failWith;
        log.clear();

        if (std::string(c.failWith) == "other")
            EXPECT_THROW(installer.install(false), std::runtime_error);
        else
            EXPECT_THROW(installer.install(false), error);

        EXPECT_EQ(calls, c.expected) << "fail stage '" << c.failStage << "', list size " << c.failListSize;
        EXPECT_EQ(log.text().find("Install command successfully completed"), std::string::npos);
    }
}

// A remover whose name "rpm -e" would read as an option stops the run before
// the downloads, the bootstrapper's packages and the PREP actions, wherever
// it stands.
TEST_F(InstallSequenceTest, AnOptionLikeRemovalStopsTheRunBeforeAnythingRuns)
{
    Messages::init();
    for (const bool inBootstrapper : {false, true}) {
        SCOPED_TRACE(inBootstrapper ? "bootstrapper" : "install list");
        calls.clear();
        RecordingInstaller installer(&repository, &components, &actions, calls);
        installer.installList = {app};
        installer.bootstrapperPackages = {boot};
        (inBootstrapper ? installer.bootstrapperPackages : installer.installList)
            .push_back(repository.addRemoverFor("-x"));

        EXPECT_EQ(test::failureOf([&] { installer.install(false); }), test::optionLikeRefusal("-x"));

        EXPECT_EQ(calls, std::vector<std::string>{});
    }
}

TEST_F(InstallSequenceTest, PackageErrorPassesOnUnchanged)
{
    RecordingInstaller installer(&repository, &components, &actions, calls);
    installer.installList = {app};
    installer.failListSize = 1;
    installer.failWith = "error";
    try {
        installer.install(false);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.lines(), std::deque<std::string>{"rpm said no"});
        EXPECT_EQ(e.getClass(), error::e_packages);
        EXPECT_EQ(e.getReportCode(), error::r_again);
        EXPECT_EQ(e.getState(), error::s_broken);
        EXPECT_EQ(e.getSupport(), error::su_need);
    }
    EXPECT_NE(log.text().find("DEBUG: Bootstrapper::performPkgsFailureActions"), std::string::npos);
}

TEST_F(InstallSequenceTest, StageFailuresCarryTheirMessageAndCodes)
{
    struct Case {
        const char* failStage;
        const char* message;
    };
    const Case cases[] = {{"prep", "err_prep_actions_failed"}, {"post", "err_post_actions_failed"}};
    for (const Case& c : cases) {
        actions.failStage = c.failStage;
        RecordingInstaller installer(&repository, &components, &actions, calls);
        try {
            installer.install(false);
            ADD_FAILURE() << c.failStage << ": no error";
        } catch (const error& e) {
            EXPECT_EQ(e.lines(), std::deque<std::string>{Messages::getMessage(c.message)});
            EXPECT_EQ(e.getClass(), error::e_system);
            EXPECT_EQ(e.getReportCode(), 0);
            EXPECT_EQ(e.getState(), error::s_unsure);
            EXPECT_EQ(e.getSupport(), error::su_maybe);
        }
    }
}

TEST_F(InstallSequenceTest, WithoutInstallActionsEveryStageSucceeds)
{
    RecordingInstaller installer(&repository, &components, nullptr, calls);
    installer.installList = {app};
    installer.install(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"download", "packages app"}));
}

// The base back end, with nothing but the download step of its own.
class DownloadOnly : public Installer {
public:
    explicit DownloadOnly(Repository* repository) : Installer(repository, nullptr, nullptr, nullptr) {}
    cpkgs_t& resolveAll() override { return installList; }
};

TEST_F(InstallSequenceTest, DownloadFetchesTheInstallListThroughItsSources)
{
    source.remote = true;
    DownloadOnly installer(&repository);
    installer.installList = {app, build};
    installer.downloadPackages(true);
    EXPECT_EQ(source.downloaded, (cpkgs_t{app, build}));
}

TEST(InstallerKernelTest, OnlyKernelsNotInstalledYetCount)
{
    Package kernel("kernel", "5.4");
    kernel.setType('u');
    Package kernelProvider("linux-image", "5.4");
    kernelProvider.addProvide("kernel");
    kernelProvider.setType('b');
    Package installedKernel("kernel", "5.3");
    installedKernel.setType('s');
    Package other("kernel-tools", "5.4");
    other.setType('u');

    struct Case {
        cpkgs_t list;
        bool expected;
    };
    const Case cases[] = {
        {{}, false},
        {{&other}, false},
        {{&installedKernel, &other}, false},
        {{&other, &kernel}, true},
        {{&kernelProvider}, true},
    };
    test::LogCapture log(3);
    for (const Case& c : cases) {
        DownloadOnly installer(nullptr);
        installer.installList = c.list;
        EXPECT_EQ(installer.hasKernelPackages(), c.expected) << "list of " << c.list.size();
    }
}

} // namespace
