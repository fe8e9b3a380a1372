#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "common/tinybind.h"
#include "components/tree_fixture.h"
#include "run/bootstrapper.h"
#include "run/bootstrapper_actions.h"
#include "run/run_record_keeper.h"
#include "support/temp_dir.h"

namespace {

// Components whose actions append their names to one file; the run record
// lives in the test's own directory.
class RunRecordKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        saved = runrecord::directory();
        runrecord::directory() = dir.file("state");
    }
    void TearDown() override
    {
        RunRecordKeeper::leave();
        std::string why;
        runrecord::remove(why);
        runrecord::directory() = saved;
    }

    // {LOG} stands for the shared file, {GATE} for a file whose absence makes
    // an action fail after it has written its name.
    QmComponent& component(const std::string& name, int request, const std::string& actions,
                           int mode = QmComponent::NOT_INSTALLED, const std::string& productId = "panel")
    {
        QmComponent& c = tree.add(name, mode, productId);
        c.request = request;
        setActions(c, actions);
        return c;
    }

    // The component's actions as a build lists them; a new build replaces them.
    void setActions(QmComponent& c, const std::string& actions)
    {
        c.bootstrapper = makeBootstrapperActions();
        std::string xml = "<bootstrapper>" + actions + "</bootstrapper>";
        replace(xml, "{LOG}", dir.file("ran"));
        replace(xml, "{GATE}", dir.file("gate"));
        c.bootstrapper->parseActions(*tinybind::Document::fromText(xml).RootElement());
    }

    // Runs prep, packages and post as an installation does; false when an
    // action failed.
    bool install()
    {
        RunRecordKeeper::begin(tree.manager);
        if (!Bootstrapper::performStageActions(tree.manager, "prep"))
            return false;
        RunRecordKeeper::stepDone("packages");
        if (!Bootstrapper::performStageActions(tree.manager, "post"))
            return false;
        RunRecordKeeper::stepDone("micro-updates");
        RunRecordKeeper::finish();
        return true;
    }

    static std::string action(const std::string& name, const std::string& sequence, bool gated = false)
    {
        return "<action sequence='" + sequence + "' exec-cmd='echo " + name + " &gt;&gt; {LOG}" +
               (gated ? "; test -e {GATE}" : "") + "'/>";
    }

    static void replace(std::string& text, const std::string& from, const std::string& to)
    {
        for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

    RunRecord record() const
    {
        RunRecord read;
        std::string why;
        EXPECT_TRUE(runrecord::read(read, why)) << why;
        return read;
    }

    test::TempDir dir;
    test::Tree tree;
    std::string saved;
};

TEST_F(RunRecordKeeperTest, ARunCutShortIsFinishedByTheNextWithoutRunningAnActionTwice)
{
    component("base", QmCompNode::REQ_INSTALL,
              action("prep1", "prep") + action("prep2", "prep") + action("post1", "post") +
                  action("post2", "post", true) + action("post3", "post"));

    // The first run stops in its second post action.
    RunRecordKeeper::begin(tree.manager);
    ASSERT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    RunRecordKeeper::stepDone("packages");
    ASSERT_FALSE(Bootstrapper::performStageActions(tree.manager, "post"));
    const RunRecord left = record();
    ASSERT_EQ(1u, left.products.size());
    const std::vector<std::string>& done = left.products[0].done;
    ASSERT_EQ(4u, done.size());
    EXPECT_EQ(0u, done[0].find("prep panel/base #")) << done[0];
    EXPECT_EQ(0u, done[1].find("prep panel/base #")) << done[1];
    EXPECT_NE(done[0], done[1]);
    EXPECT_EQ("packages", done[2]);
    EXPECT_EQ(0u, done[3].find("post panel/base #")) << done[3];
    EXPECT_EQ(std::vector<std::string>{"base"}, left.products[0].install);

    // The next run of the same request runs only what was left, then the record
    // goes and the reports stop naming it.
    runrecord::setFoundAtStart(left.products);
    dir.write("gate", "");
    RunRecordKeeper::begin(tree.manager);
    ASSERT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    RunRecordKeeper::stepDone("packages");
    ASSERT_TRUE(Bootstrapper::performStageActions(tree.manager, "post"));
    RunRecordKeeper::stepDone("micro-updates");
    RunRecordKeeper::finish();
    EXPECT_EQ("prep1\nprep2\npost1\npost2\npost2\npost3\n", dir.read("ran"));
    EXPECT_TRUE(runrecord::foundAtStart().empty());
    RunRecord none;
    std::string why;
    EXPECT_FALSE(runrecord::read(none, why));
}

// A new build of the release published between the runs: an action inserted
// before the one done, and a copy of that one after, do not make the next run
// take another action for the one it ran.
TEST_F(RunRecordKeeperTest, AnActionDoneIsKnownByItsCommandAfterANewBuildMovedIt)
{
    QmComponent& base =
        component("base", QmCompNode::REQ_INSTALL, action("post1", "post") + action("post2", "post", true));
    ASSERT_FALSE(install());
    setActions(base, action("post0", "post") + action("post1", "post") + action("post2", "post", true) +
                         action("post1", "post"));
    dir.write("gate", "");
    ASSERT_TRUE(install());
    EXPECT_EQ("post1\npost2\npost0\npost2\npost1\n", dir.read("ran"));
}

// A record of an earlier version names actions by their place: it still reads,
// and its actions run again, since a place names no action for sure.
TEST_F(RunRecordKeeperTest, AnActionRecordedByItsPlaceRunsAgain)
{
    component("base", QmCompNode::REQ_INSTALL, action("post1", "post") + action("post2", "post"));
    RunRecordKeeper::begin(tree.manager);
    RunRecordKeeper::leave();
    RunRecord earlier = record();
    ASSERT_EQ(1u, earlier.products.size());
    earlier.products[0].done = {"packages", "post panel/base 0"};
    std::string why;
    ASSERT_TRUE(runrecord::write(earlier, why)) << why;
    ASSERT_EQ(earlier.products[0].done, record().products.at(0).done);
    ASSERT_TRUE(install());
    EXPECT_EQ("post1\npost2\n", dir.read("ran"));
}

// Without its record a run cut short would leave nothing to take up: a run
// that cannot write it stops before its first action.
TEST_F(RunRecordKeeperTest, ARecordThatCannotBeWrittenStopsTheRunBeforeItsFirstChange)
{
    component("base", QmCompNode::REQ_INSTALL, action("prep1", "prep"));
    // The record's directory is a link to nowhere: no record to read, and none
    // can be written.
    boost::filesystem::create_symlink(dir.file("nowhere"), runrecord::directory());
    try {
        RunRecordKeeper::begin(tree.manager);
        ADD_FAILURE() << "begin went on without its record";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find("Unable to write the record of this run to " +
                                                      runrecord::path()))
            << e.getText();
    }
    EXPECT_FALSE(boost::filesystem::exists(dir.file("ran")));
    boost::filesystem::remove(runrecord::directory());
}

TEST_F(RunRecordKeeperTest, NamesWhatEachComponentIsAskedForAndKeepsOtherProducts)
{
    RunRecord earlier;
    earlier.products.push_back({"other", "other-1", {"x"}, {}, {}, {"packages"}});
    earlier.products.push_back({"panel", "an-older-release", {"gone"}, {}, {}, {"packages"}});
    std::string why;
    ASSERT_TRUE(runrecord::write(earlier, why)) << why;

    component("new", QmCompNode::REQ_INSTALL, "");
    component("older", QmCompNode::REQ_INSTALL, "", QmComponent::OLDER_INSTALLED);
    component("leaving", QmCompNode::REQ_REMOVE, "", QmComponent::INSTALLED);
    component("kept", QmCompNode::REQ_LEAVE, "", QmComponent::INSTALLED);
    component("untouched", QmCompNode::REQ_UNSPECIFIED, "");

    RunRecordKeeper::begin(tree.manager);
    RunRecord now = record();
    ASSERT_EQ(2u, now.products.size());
    EXPECT_EQ("other", now.products[0].productId);
    const RunRecord::Product& panel = now.products[1];
    EXPECT_NE("an-older-release", panel.releaseId);
    EXPECT_EQ(std::vector<std::string>{"new"}, panel.install);
    EXPECT_EQ(std::vector<std::string>{"older"}, panel.upgrade);
    EXPECT_EQ(std::vector<std::string>{"leaving"}, panel.remove);
    EXPECT_TRUE(panel.done.empty());

    RunRecordKeeper::finish();
    now = record();
    ASSERT_EQ(1u, now.products.size());
    EXPECT_EQ("other", now.products[0].productId);
}

TEST_F(RunRecordKeeperTest, ARunThatChangesNoComponentWritesNoRecord)
{
    component("kept", QmCompNode::REQ_LEAVE, action("prep1", "prep"), QmComponent::INSTALLED);
    RunRecordKeeper::begin(tree.manager);
    RunRecordKeeper::stepDone("packages");
    RunRecord none;
    std::string why;
    EXPECT_FALSE(runrecord::read(none, why));
    EXPECT_EQ("", why);
}

// A run that fails leaves its product in the record, noted as unfinished
// here; a run that changes nothing notes nothing when it ends, and the next
// run that finishes the product takes it out again.
TEST_F(RunRecordKeeperTest, AFailedRunIsUnfinishedHereUntilARunFinishesIt)
{
    component("base", QmCompNode::REQ_INSTALL, "");
    RunRecordKeeper::begin(tree.manager);
    RunRecordKeeper::leave();
    EXPECT_EQ(std::vector<std::string>{"panel"}, runrecord::unfinishedHere());
    ASSERT_EQ(1u, record().products.size());

    RunRecordKeeper::leave();
    EXPECT_EQ(std::vector<std::string>{"panel"}, runrecord::unfinishedHere());

    RunRecordKeeper::begin(tree.manager);
    RunRecordKeeper::finish();
    EXPECT_TRUE(runrecord::unfinishedHere().empty());
}

// A record the run cannot trust or read is neither written over nor added to:
// the run stops with a user error naming it before its first change.
TEST_F(RunRecordKeeperTest, ARecordThatCannotBeUsedStopsTheRunBeforeItsFirstChange)
{
    const std::string valid = runrecord::toText(RunRecord{{{"panel", "r1", {"base"}, {}, {}, {"packages"}}}});
    const struct {
        const char* what;
        std::string content;
        mode_t mode;
        const char* why;
    } cases[] = {
        {"garbage", "garbage\n" + valid, 0600, "its line 1 is not one the installer writes"},
        {"writable by others", valid, 0602, "users other than its owner may write to it"},
    };
    component("base", QmCompNode::REQ_INSTALL, action("prep1", "prep"));
    ASSERT_EQ(0, ::mkdir(runrecord::directory().c_str(), 0755));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("state/run-in-progress", c.content);
        ASSERT_EQ(0, ::chmod(runrecord::path().c_str(), c.mode));
        try {
            RunRecordKeeper::begin(tree.manager);
            ADD_FAILURE() << "begin went ahead";
        } catch (const error& e) {
            EXPECT_EQ(error::e_user, e.getClass());
            EXPECT_EQ("The record of an interrupted run " + runrecord::path() + " cannot be used: " + c.why +
                          ". Nothing was changed. Check what it says, remove it and run the installer again.",
                      e.getText().substr(0, e.getText().find('\n')));
        }
        RunRecordKeeper::stepDone("packages");
        RunRecordKeeper::finish();
        EXPECT_EQ(c.content, dir.read("state/run-in-progress"));
    }
}

// An entry the run does not take up gives way to the run's own: its steps are
// not this run's, so nothing is skipped as already done.
TEST_F(RunRecordKeeperTest, AnEntryNotTakenUpIsReplacedNotAddedTo)
{
    component("base", QmCompNode::REQ_INSTALL, action("prep1", "prep") + action("post1", "post"));
    RunRecordKeeper::begin(tree.manager);
    ASSERT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    RunRecordKeeper::leave();
    ASSERT_EQ(1u, record().products.at(0).done.size());
    ASSERT_EQ(0u, record().products.at(0).done[0].find("prep panel/base #"));

    RunRecordKeeper::clearResumed();
    RunRecordKeeper::markNotTakenUp("panel");
    RunRecordKeeper::begin(tree.manager);
    EXPECT_TRUE(record().products.at(0).done.empty());
    ASSERT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    EXPECT_EQ("prep1\nprep1\n", dir.read("ran"));
}

} // namespace
