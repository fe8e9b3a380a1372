#include <string>
#include <sys/stat.h>
#include <vector>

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
        c.bootstrapper = makeBootstrapperActions();
        std::string xml = "<bootstrapper>" + actions + "</bootstrapper>";
        replace(xml, "{LOG}", dir.file("ran"));
        replace(xml, "{GATE}", dir.file("gate"));
        c.bootstrapper->parseActions(*tinybind::Document::fromText(xml).RootElement());
        return c;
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
    EXPECT_EQ((std::vector<std::string>{"prep panel/base 0", "prep panel/base 1", "packages", "post panel/base 2"}),
              left.products[0].done);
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
    ASSERT_EQ(std::vector<std::string>{"prep panel/base 0"}, record().products.at(0).done);

    RunRecordKeeper::clearResumed();
    RunRecordKeeper::markNotTakenUp("panel");
    RunRecordKeeper::begin(tree.manager);
    EXPECT_TRUE(record().products.at(0).done.empty());
    ASSERT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    EXPECT_EQ("prep1\nprep1\n", dir.read("ran"));
}

} // namespace
