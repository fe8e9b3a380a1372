#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "components/tree_fixture.h"
#include "installers/install_yum.h"
#include "installers/yum_helper_state.h"
#include "progress/cancellation.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// Plays the yum helper: records its arguments (one run a line, each in
// brackets) in "calls"; run N prints N.out to standard output and N.err to
// standard error and exits with N.status (0 without one); with N.sleep it
// sleeps that long first and then notes "finished" in "events".
const char* const helperStandIn = R"SH(#!/bin/sh
dir=$(dirname "$0")/..
n=1
[ -f "$dir/calls" ] && n=$(($(wc -l <"$dir/calls") + 1))
{
    printf 'helper'
    for word in "$@"; do
        printf ' [%s]' "$word"
    done
    printf '\n'
} >>"$dir/calls"
if [ -f "$dir/$n.sleep" ]; then
    sleep "$(cat "$dir/$n.sleep")"
    echo finished >>"$dir/events"
fi
[ -f "$dir/$n.out" ] && cat "$dir/$n.out"
[ -f "$dir/$n.err" ] && cat "$dir/$n.err" >&2
[ -f "$dir/$n.status" ] && exit "$(cat "$dir/$n.status")"
exit 0
)SH";

// The yum configurator as the back end sees it.
class YumState : public SystemPackageLookup, public YumHelperState {
public:
    Package* findSystemPackage(const std::string&) override { return nullptr; }
    void reconfigureSources() override {}
    std::string yumHelperPath() const override { return helperPath; }
    const std::set<std::string>& yumRepoIds() const override { return ids; }

    std::string helperPath;
    std::set<std::string> ids;
};

// A configurator of another kind.
class OtherLookup : public SystemPackageLookup {
public:
    Package* findSystemPackage(const std::string&) override { return nullptr; }
    void reconfigureSources() override {}
};

class InstallYumTest : public ::testing::Test {
protected:
    InstallYumTest() : packages(&env.repository)
    {
        Messages::init();
        // A blank in the helper's directory: the path is one word all the same.
        boost::filesystem::create_directories(record.file("hqt bin"));
        state.helperPath = record.write("hqt bin/yum_install", helperStandIn);
        ::chmod(state.helperPath.c_str(), 0755);
        state.ids = {"prod-1-dist"};
        web = &tree.add("web", QmComponent::NOT_INSTALLED);
        web->request = QmComponent::REQ_INSTALL;
        errorreport::takeBuffer();
    }

    std::unique_ptr<InstallYum> backEnd(SystemPackageLookup* configurator = nullptr)
    {
        std::unique_ptr<InstallYum> b(
            new InstallYum(&env.repository, &tree.manager, configurator ? configurator : &state));
        b->logFile = "/tmp/quillmate3.log";
        b->debug = false;
        return b;
    }

    cpkgs_t named(const std::vector<std::string>& names)
    {
        cpkgs_t list;
        for (const std::string& name : names)
            list.push_back(packages.add(test::makePackage(name, "1.0", "i386", 'b')));
        return list;
    }

    std::string calls() const { return boost::filesystem::exists(record.file("calls")) ? record.read("calls") : ""; }
    std::string helperWord() const { return "'" + state.helperPath + "'"; }

    test::LogCapture quiet{-1};
    test::TempDir record;
    test::SystemReaderEnv env;
    test::FixtureSource packages;
    test::Tree tree;
    QmComponent* web;
    YumState state;
};

TEST_F(InstallYumTest, CommandLinesQuoteEveryWordTheShellWouldRead)
{
    const struct {
        std::set<std::string> ids;
        bool debug;
        InstallYum::names_t install;
        InstallYum::names_t remove;
        std::string tail;
    } cases[] = {
        {{"r"}, false, {"a", "b"}, {"c"}, " -e r -s -l /tmp/quillmate3.log -i a -i b -r c"},
        {{}, false, {}, {}, " -s -l /tmp/quillmate3.log"},
        {{"prod-1-dist", "prod-1-thirdparty"}, true, {"php-5.1+x"}, {},
         " -e prod-1-dist -e prod-1-thirdparty -s -l /tmp/quillmate3.log -v -i php-5.1+x"},
        {{"a b", "it's"}, false, {"", "$(touch pwned)", "a\nb", "x;y"}, {"`id`"},
         " -e 'a b' -e 'it'\\''s' -s -l /tmp/quillmate3.log -i '' -i '$(touch pwned)' -i 'a\nb' -i 'x;y' -r '`id`'"},
    };
    for (const auto& c : cases) {
        state.ids = c.ids;
        std::unique_ptr<InstallYum> b = backEnd();
        b->debug = c.debug;
        EXPECT_EQ(b->helperCommand("-s", c.install, c.remove), helperWord() + c.tail);
    }
}

TEST_F(InstallYumTest, HostileNamesReachTheHelperAsSingleArguments)
{
    state.ids = {"it's"};
    cpkgs_t list = named({"$(touch pwned)", "a\nb", "", "x y"});
    backEnd()->installPackages(list, false);
    EXPECT_EQ(calls(), "helper [-e] [it's] [-p] [-l] [/tmp/quillmate3.log] [-i] [] [-i] [$(touch pwned)] [-i] [a\nb] "
                       "[-i] [x y]\n");
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
}

TEST_F(InstallYumTest, RemoversGiveTheNameTheyRemoveAndDuplicatesCollapse)
{
    Package* bare = packages.add(test::makePackage("bare", "1.0", "noarch", 'd'));
    cpkgs_t list = named({"b", "a", "b"});
    list.push_back(env.repository.addRemoverFor("c"));
    list.push_back(bare);
    InstallYum::names_t install;
    InstallYum::names_t remove;
    InstallYum::splitPackageNames(list, install, remove);
    EXPECT_EQ(install, (InstallYum::names_t{"a", "b", "bare"}));
    EXPECT_EQ(remove, InstallYum::names_t{"c"});
}

TEST_F(InstallYumTest, TheConfiguratorMustBeTheYumOne)
{
    OtherLookup other;
    error e;
    EXPECT_EQ(test::failureOf([&] { backEnd(&other)->helperCommand("-s", {}, {}); }, &e),
              internalError("InstallYum", 116).getText());
    EXPECT_EQ(e.getClass(), error::e_internal);

    std::unique_ptr<InstallYum> b = backEnd();
    b->configurator = nullptr;
    EXPECT_NE(test::failureOf([&] { b->helperCommand("-s", {}, {}); }, &e), "no failure");
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(calls(), "");
}

TEST_F(InstallYumTest, SolveAddsARemoverForEveryMinusLineInNameOrder)
{
    web->packages = named({"x"});
    web->packages.push_back(env.repository.addRemoverFor("old"));
    record.write("1.out", "+ x\n- z\n-y\n - w\nother\n- y\n");
    std::unique_ptr<InstallYum> b = backEnd();
    const cpkgs_t& list = b->resolveAll();

    EXPECT_EQ(calls(), "helper [-e] [prod-1-dist] [-s] [-l] [/tmp/quillmate3.log] [-i] [x] [-r] [old]\n");
    std::vector<std::string> shown;
    for (const Package* p : list)
        shown.push_back(p->getType() == 'd' ? "-" + p->getObsolete(0)->getName() : std::string(p->getName()));
    // The removal the list held already is listed a second time.
    EXPECT_EQ(shown, (std::vector<std::string>{"x", "-old", "-old", "-y", "-z"}));
    EXPECT_EQ(list[1], list[2]);
}

TEST_F(InstallYumTest, ASolveRunWithNothingToDoStillRuns)
{
    EXPECT_TRUE(backEnd()->resolveAll().empty());
    EXPECT_EQ(calls(), "helper [-e] [prod-1-dist] [-s] [-l] [/tmp/quillmate3.log]\n");
}

TEST_F(InstallYumTest, AFailedSolveIsReported)
{
    web->packages = named({"a"});
    record.write("1.out", "+ a\n");
    record.write("1.err", "Error: no luck\n");
    record.write("1.status", "1");
    std::unique_ptr<InstallYum> b = backEnd();
    error e;
    EXPECT_EQ(test::failureOf([&] { b->resolveAll(); }, &e), Messages::getMessage("err_pkginst_yum") + "\n");
    EXPECT_EQ(e.getClass(), error::e_packages);
    EXPECT_EQ(e.getReportCode(), error::r_none);
    EXPECT_EQ(e.getState(), error::s_broken);
    EXPECT_EQ(e.getSupport(), error::su_need);
    EXPECT_EQ(errorreport::takeBuffer(),
              "Yum failed to resolve packages:\n"
              "Error: " + Messages::getMessage("err_pkginst_yum") + "\n\n"
              "Command line: " + helperWord() + " -e prod-1-dist -s -l /tmp/quillmate3.log -i a\n"
              "Input:\n\n"
              "Output:\n+ a\nError: no luck\n\n");
    EXPECT_EQ(b->getInstallList().size(), 1u);
}

TEST_F(InstallYumTest, AFailedPerformRunAddsItsLineAndIsReported)
{
    record.write("1.out", "Installing: a\n");
    record.write("1.status", "1");
    cpkgs_t list = named({"a"});
    error e;
    const std::string text = test::failureOf([&] { backEnd()->installPackages(list, false); }, &e);
    // The outer context reads first.
    EXPECT_EQ(text,
              Messages::getMessage("err_pkginst_yum_exec") + "\n" + Messages::getMessage("err_pkginst_yum") + "\n");
    EXPECT_EQ(e.getClass(), error::e_packages);
    EXPECT_EQ(e.getState(), error::s_broken);
    EXPECT_EQ(e.getSupport(), error::su_need);
    EXPECT_EQ(errorreport::takeBuffer(),
              "Yum failed to install packages:\n"
              "Error: " + text + "\n"
              "Command line: " + helperWord() + " -e prod-1-dist -p -l /tmp/quillmate3.log -i a\n"
              "Input:\n\n"
              "Output:\nInstalling: a\n\n");
}

TEST_F(InstallYumTest, AStopNeitherEndsTheHelperNorIsReported)
{
    cancellation::reset();
    record.write("1.sleep", "0.5");
    record.write("1.status", "1");
    cpkgs_t list = named({"a"});
    // The stop is requested and raised elsewhere in the run while the helper works.
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancellation::requestStop(0);
        try {
            cancellation::checkPoint();
        } catch (const error&) {
        }
    });
    const std::string text = test::failureOf([&] { backEnd()->installPackages(list, false); });
    stopper.join();
    cancellation::reset();

    EXPECT_EQ(record.read("events"), "finished\n") << "the helper ran to its end";
    EXPECT_EQ(text, Messages::getMessage("err_pkginst_yum") + "\n");
    EXPECT_EQ(errorreport::takeBuffer(), "");
}

TEST_F(InstallYumTest, InstallRunsPrepThePerformRunAndPostWithoutDownloads)
{
    web->packages = named({"a"});
    std::unique_ptr<InstallYum> b = backEnd();
    b->resolveAll();
    EXPECT_TRUE(b->ignoreSystemOnly);
    b->install(true);
    EXPECT_EQ(calls(), "helper [-e] [prod-1-dist] [-s] [-l] [/tmp/quillmate3.log] [-i] [a]\n"
                       "helper [-e] [prod-1-dist] [-p] [-l] [/tmp/quillmate3.log] [-i] [a]\n");
    EXPECT_TRUE(packages.downloaded.empty());
}

} // namespace
