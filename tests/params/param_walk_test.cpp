#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "params/param_manager.h"
#include "params/walk_fixture.h"

namespace {

using test::ChoiceParam;
using test::Recorder;
using test::TextParam;

// Top level: "a"; "flag" with the branch "true" (c, d); "mode" with the
// branches "x" (f) and "y" (g); "z".
class WalkTest : public ::testing::Test {
protected:
    WalkTest() : web(test::newComponent("web"))
    {
        a = test::make<TextParam>(web.get(), "a");
        flag = test::make<ChoiceParam>(web.get(), "flag", std::vector<std::string>{"false"});
        c = test::make<TextParam>(web.get(), "c");
        d = test::make<TextParam>(web.get(), "d");
        flag->addChild("true", c);
        flag->addChild("true", d);
        mode = test::make<ChoiceParam>(web.get(), "mode", std::vector<std::string>{"plain"});
        f = test::make<TextParam>(web.get(), "f");
        g = test::make<TextParam>(web.get(), "g");
        mode->addChild("y", g);
        mode->addChild("x", f);
        z = test::make<TextParam>(web.get(), "z");
        manager.params = {a, flag, mode, z};
    }

    std::string walk(const param_ptr& marker = param_ptr(), bool relevantOnly = true)
    {
        Recorder recorder;
        manager.accept(recorder, marker, relevantOnly);
        return recorder.calls;
    }

    std::unique_ptr<QmComponent> web;
    ParamManager manager;
    param_ptr a, c, d, f, g, z;
    boost::shared_ptr<ChoiceParam> flag, mode;
};

TEST(ParamWalkEmptyTest, OnlyBeginAndEnd)
{
    ParamManager manager;
    Recorder recorder;
    manager.accept(recorder, param_ptr(), true);
    EXPECT_EQ("begin end", recorder.calls);
}

TEST_F(WalkTest, UnansweredShowEveryBranchInByteOrder)
{
    EXPECT_EQ("begin a flag {flag <flag:true c d flag:true> flag} "
              "mode {mode <mode:x f mode:x> <mode:y g mode:y> mode} z end",
              walk());
}

TEST_F(WalkTest, AnAnswerShowsOnlyItsBranch)
{
    struct Case {
        const char* flag;
        const char* mode;
        const char* calls;
    } cases[] = {
        {"true", "y", "begin a flag {flag <flag:true c d flag:true> flag} mode {mode <mode:y g mode:y> mode} z end"},
        {"false", "plain", "begin a flag {flag flag} mode {mode mode} z end"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flag);
        ASSERT_TRUE(flag->setValue(k.flag));
        ASSERT_TRUE(mode->setValue(k.mode));
        EXPECT_EQ(k.calls, walk());
    }
}

// A visitor that answers a parameter in visit steers the branches that follow.
TEST_F(WalkTest, AnAnswerGivenDuringTheVisitSteersTheBranch)
{
    struct Answering : Recorder {
        void visit(const param_ptr& p) override
        {
            Recorder::visit(p);
            if (p->id == "flag")
                p->setValue("false");
        }
    } answering;
    manager.accept(answering, param_ptr(), false);
    EXPECT_EQ("begin a flag {flag flag} mode {mode <mode:x f mode:x> <mode:y g mode:y> mode} z end", answering.calls);
}

TEST_F(WalkTest, RelevantOnlySkipsParametersThisRunWillNotAsk)
{
    std::unique_ptr<QmComponent> installed = test::component("db", QmComponent::INSTALLED);
    std::unique_ptr<QmComponent> notRequested = test::component("mail", QmComponent::NOT_INSTALLED);
    param_ptr old = test::make<TextParam>(installed.get(), "old");
    param_ptr later = test::make<TextParam>(notRequested.get(), "later");
    param_ptr shared = test::make<TextParam>(web.get(), "shared");
    shared->addComponent(installed.get());
    manager.params = {old, a, later, shared, z};

    EXPECT_EQ("begin a z end", walk());
    EXPECT_EQ("begin old a later shared z end", walk(param_ptr(), false));
}

TEST_F(WalkTest, MarkerAtTheThirdTopLevelParameter)
{
    EXPECT_EQ("begin mode {mode <mode:x f mode:x> <mode:y g mode:y> mode} z end", walk(mode));
}

TEST_F(WalkTest, MarkerInsideABranchGetsOnlyTheClosingCalls)
{
    EXPECT_EQ("begin d flag:true> flag} mode {mode <mode:x f mode:x> <mode:y g mode:y> mode} z end", walk(d));
}

TEST_F(WalkTest, MarkerUnderASkippedParameterVisitsNothing)
{
    std::unique_ptr<QmComponent> installed = test::component("db", QmComponent::INSTALLED);
    boost::shared_ptr<ChoiceParam> old = test::make<ChoiceParam>(installed.get(), "old");
    param_ptr inner = test::make<TextParam>(installed.get(), "inner");
    old->addChild("true", inner);
    manager.params = {a, old, z};

    EXPECT_EQ("begin end", walk(inner));
    EXPECT_EQ("begin inner old:true> old} z end", walk(inner, false));
}

TEST_F(WalkTest, AVisitorsErrorLeavesTheWalkWithoutEnd)
{
    struct Failing : Recorder {
        void visit(const param_ptr& p) override
        {
            Recorder::visit(p);
            if (p->id == "c")
                throw error(error::e_user, error::r_none, error::s_stable, error::su_none) << "stop";
        }
    } failing;
    EXPECT_THROW(manager.accept(failing, param_ptr(), true), error);
    EXPECT_EQ("begin a flag {flag <flag:true c", failing.calls);
}

TEST(ParamManagerInstanceTest, TheLastConstructedWinsAndKeepsIt)
{
    std::unique_ptr<ParamManager> first(new ParamManager);
    EXPECT_EQ(first.get(), ParamManager::instance);
    std::unique_ptr<ParamManager> second(new ParamManager);
    EXPECT_EQ(second.get(), ParamManager::instance);
    first.reset();
    EXPECT_EQ(second.get(), ParamManager::instance);
    second.reset();
    EXPECT_EQ(nullptr, ParamManager::instance);
}

} // namespace
