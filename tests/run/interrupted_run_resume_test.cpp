#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "components/selection_visitors.h"
#include "components/tree_fixture.h"
#include "run/interrupted_run_resume.h"
#include "run/removal_conflict.h"
#include "run/run_record_keeper.h"
#include "support/temp_dir.h"

namespace {

// An interrupted run of release "panel-r" was installing base and web (both
// in place now) and removing old (still there); it completed its pre action
// and the packages. The operator's request of the next run is applied over it.
class InterruptedRunResumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        saved = runrecord::directory();
        runrecord::directory() = dir.file("state");
        RunRecord left;
        left.products.push_back({"panel", "panel-r", {"base", "web"}, {}, {"old"}, {"prep panel/base 0", "packages"}});
        std::string why;
        ASSERT_TRUE(runrecord::write(left, why)) << why;
        for (const char* name : {"base", "web", "old"})
            components[name] = &tree.add(name, QmComponent::INSTALLED);
        components["mail"] = &tree.add("mail", QmComponent::NOT_INSTALLED);
    }
    void TearDown() override
    {
        RunRecordKeeper::leave();
        std::string why;
        runrecord::remove(why);
        runrecord::directory() = saved;
    }

    void request(const std::vector<std::string>& names, int what)
    {
        ComponentManager::MarkSpecifiedNamesComponents mark(tree.manager, "panel", names, what);
        tree.manager.accept(mark);
        mark.finish();
    }

    std::map<std::string, int> requests()
    {
        std::map<std::string, int> found;
        for (const char* name : {"base", "web", "old", "mail"})
            found[name] = components.at(name)->request;
        return found;
    }

    test::TempDir dir;
    test::Tree tree;
    std::map<std::string, QmComponent*> components;
    std::string saved;
};

const int I = QmCompNode::REQ_INSTALL;
const int R = QmCompNode::REQ_REMOVE;
const int L = QmCompNode::REQ_LEAVE;

TEST_F(InterruptedRunResumeTest, TheRequestDecidesWhatItNamesAndTheRecordTheRest)
{
    struct Case {
        const char* what;
        std::vector<std::string> install;
        std::vector<std::string> remove;
        std::map<std::string, int> expected;
    } cases[] = {
        {"the same request", {}, {}, {{"base", I}, {"web", I}, {"old", R}, {"mail", L}}},
        {"a component removed", {}, {"web"}, {{"base", I}, {"web", R}, {"old", R}, {"mail", L}}},
        {"a component added", {"mail"}, {}, {{"base", I}, {"web", I}, {"old", R}, {"mail", I}}},
        // Naming an installed component to install leaves it; the cut run's
        // install of it still stands, so its actions are finished.
        {"an installed component named", {"web"}, {}, {{"base", I}, {"web", I}, {"old", R}, {"mail", L}}},
        // The operator keeps what the cut run was removing.
        {"a removal undone", {"old"}, {}, {{"base", I}, {"web", I}, {"old", L}, {"mail", L}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"base", "web", "old", "mail"})
            components.at(name)->request = L;
        resumeInterruptedRuns(tree.manager);
        request(c.install, I);
        request(c.remove, R);
        settleRecordedRequests(tree.manager);
        EXPECT_EQ(c.expected, requests());
        EXPECT_TRUE(RunRecordKeeper::resumes("panel"));
    }
}

// web needs base, mail (not in place) needs web: a removal of base that the
// request gives after the cut takes the record's installs that need it along,
// as without a record; one the operator names now stays, for the need marking
// to refuse.
TEST_F(InterruptedRunResumeTest, ARecordedInstallNeedingWhatTheRequestRemovesGoesWithIt)
{
    components.at("web")->requiredNames = {"base"};
    components.at("mail")->requiredNames = {"web"};
    // The cut run never applied base's micro-update: base is not up to date.
    components.at("base")->installMode = QmComponent::OLDER_INSTALLED;
    RunRecord left;
    left.products.push_back({"panel", "panel-r", {"mail"}, {"base", "web"}, {}, {"prep panel/base 0", "packages"}});
    std::string why;
    ASSERT_TRUE(runrecord::write(left, why)) << why;
    struct Case {
        const char* what;
        std::vector<std::string> remove;
        std::vector<std::string> namedNow;
        std::map<std::string, int> expected;
    } cases[] = {
        {"base removed", {"base"}, {}, {{"base", R}, {"web", R}, {"old", L}, {"mail", L}}},
        {"web removed", {"web"}, {}, {{"base", I}, {"web", R}, {"old", L}, {"mail", L}}},
        {"web named now", {"base"}, {"panel/web"}, {{"base", R}, {"web", I}, {"old", L}, {"mail", I}}},
        {"nothing removed", {}, {}, {{"base", I}, {"web", I}, {"old", L}, {"mail", I}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"base", "web", "old", "mail"}) {
            components.at(name)->request = L;
            components.at(name)->recordedRequest = L;
        }
        resumeInterruptedRuns(tree.manager);
        request(c.remove, R);
        settleRecordedRequests(tree.manager, c.namedNow);
        EXPECT_EQ(c.expected, requests());
        if (c.namedNow.empty()) {
            // Nothing left that the need marking would turn back.
            EXPECT_NO_THROW(refuseNeededRemovals(tree.manager));
        } else {
            try {
                refuseNeededRemovals(tree.manager);
                ADD_FAILURE() << "the removal of base was not refused";
            } catch (const error& e) {
                EXPECT_EQ("Unable to remove the component panel/base:\nthe component panel/web, which this run "
                          "installs, needs it.\n",
                          e.getText());
            }
        }
    }
}

// What the pages and the wizard leave at "leave" for a component in place is
// asked again, so its owed actions run; what they remove stays removed.
TEST_F(InterruptedRunResumeTest, WhatAFaceLeftAsItIsIsAskedAgain)
{
    resumeInterruptedRuns(tree.manager);
    components.at("base")->request = L;
    components.at("web")->request = R;
    settleRecordedRequests(tree.manager);
    EXPECT_EQ(I, components.at("base")->request);
    EXPECT_EQ(R, components.at("web")->request);
}

TEST_F(InterruptedRunResumeTest, TheRecordTakesUpWhatThisRunAsksAndKeepsTheStepsDone)
{
    resumeInterruptedRuns(tree.manager);
    request({"web"}, R);
    request({"old"}, I);
    settleRecordedRequests(tree.manager);

    RunRecordKeeper::begin(tree.manager);
    RunRecord now;
    std::string why;
    ASSERT_TRUE(runrecord::read(now, why)) << why;
    ASSERT_EQ(1u, now.products.size());
    EXPECT_EQ(std::vector<std::string>(), now.products[0].install);
    EXPECT_EQ(std::vector<std::string>{"base"}, now.products[0].upgrade);
    EXPECT_EQ(std::vector<std::string>{"web"}, now.products[0].remove);
    EXPECT_EQ((std::vector<std::string>{"prep panel/base 0", "packages"}), now.products[0].done);
}

TEST_F(InterruptedRunResumeTest, ARequestThatUndoesEveryLeftoverStillFinishesTheEntry)
{
    // The cut run installed nothing yet; the operator now drops all it asked.
    for (const char* name : {"base", "web", "old"})
        components.at(name)->installMode = QmComponent::NOT_INSTALLED;
    resumeInterruptedRuns(tree.manager);
    request({"base", "web"}, R);
    settleRecordedRequests(tree.manager);
    for (const char* name : {"base", "web", "old"})
        EXPECT_EQ(L, components.at(name)->request) << name;

    RunRecordKeeper::begin(tree.manager);
    RunRecordKeeper::finish();
    RunRecord none;
    std::string why;
    EXPECT_FALSE(runrecord::read(none, why)) << why;
}

} // namespace
