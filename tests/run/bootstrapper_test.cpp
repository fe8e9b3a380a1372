#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/tinybind.h"
#include "components/tree_fixture.h"
#include "run/bootstrapper.h"
#include "run/bootstrapper_actions.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace {

// A tree whose components carry actions that append their names to one file.
class BootstrapperTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    // A component with `request` and the given "action" elements; {LOG} in a
    // command stands for the shared file, {NAME} for the action's own name.
    QmComponent& component(const std::string& name, int request, const std::string& actions,
                           int mode = QmComponent::NOT_INSTALLED)
    {
        QmComponent& c = tree.add(name, mode);
        c.request = request;
        c.bootstrapper = makeBootstrapperActions();
        std::string xml = "<bootstrapper>" + actions + "</bootstrapper>";
        replaceAll(xml, "{LOG}", log());
        tinybind::Document document = tinybind::Document::fromText(xml);
        c.bootstrapper->parseActions(*document.RootElement());
        return c;
    }

    // One action that records `name`, or fails (exit 3) after recording it.
    static std::string action(const std::string& name, const std::string& sequence, const std::string& stage,
                              int order = 0, bool fails = false)
    {
        return "<action sequence='" + sequence + "' stage='" + stage + "' sequence-order='" + std::to_string(order) +
               "' exec-cmd='echo " + name + " &gt;&gt; {LOG}" + (fails ? "; exit 3" : "") + "'/>";
    }

    std::string log() const { return dir.file("ran"); }
    std::string ran() const { return dir.read("ran"); }

    static void replaceAll(std::string& text, const std::string& from, const std::string& to)
    {
        for (std::string::size_type at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }

    test::TempDir dir;
    test::Tree tree;
};

TEST_F(BootstrapperTest, ParsedActionsTakeTheirDefaultsAndKeepValuesAsWritten)
{
    Bootstrapper::owned_actions_t actions;
    tinybind::Document document = tinybind::Document::fromText(
        "<bootstrapper><package name='x'/>"
        "<action sequence='prep' exec-cmd='true'/>"
        "<action sequence=' Post' stage='commit' operation='remove' sequence-order='-7' exec-cmd='x'/>"
        "</bootstrapper>");
    Bootstrapper::parseActions(actions, document.RootElement());

    ASSERT_EQ(2u, actions.size());
    EXPECT_EQ("prep", actions[0]->sequence);
    EXPECT_EQ("execute", actions[0]->stage);
    EXPECT_EQ("install", actions[0]->operation);
    EXPECT_EQ(0, actions[0]->sequenceOrder);
    EXPECT_EQ(" Post", actions[1]->sequence);
    EXPECT_EQ("commit", actions[1]->stage);
    EXPECT_EQ("remove", actions[1]->operation);
    EXPECT_EQ(-7, actions[1]->sequenceOrder);
    EXPECT_EQ("x", static_cast<Bootstrapper::Action_ExecCmd&>(*actions[1]).command);
}

struct ParseFailureCase {
    const char* actions;
    const char* text;
    int code;
    std::size_t readBefore;
};

class BootstrapperParseFailureTest : public ::testing::TestWithParam<ParseFailureCase> {};

TEST_P(BootstrapperParseFailureTest, StopsWithTheActionsReadSoFar)
{
    Messages::setLocale("en_US");
    Bootstrapper::owned_actions_t actions;
    tinybind::Document document =
        tinybind::Document::fromText(std::string("<bootstrapper>\n<action sequence='prep' exec-cmd='true'/>\n") +
                                     GetParam().actions + "</bootstrapper>");
    std::string text = "no failure";
    int code = -1;
    try {
        Bootstrapper::parseActions(actions, document.RootElement());
    } catch (const tinybind::err& e) {
        text = e.text;
        code = e.code;
    } catch (const error& e) {
        text = e.getText();
    }
    EXPECT_EQ(GetParam().text, text);
    EXPECT_EQ(GetParam().code, code);
    EXPECT_EQ(GetParam().readBefore, actions.size());
}

INSTANTIATE_TEST_SUITE_P(
    Elements, BootstrapperParseFailureTest,
    ::testing::Values(
        ParseFailureCase{"<action exec-cmd='true'/>\n", "There is no attribute 'sequence' in element action (row:3 col:1)",
                         1, 1},
        ParseFailureCase{"<action sequence='post' stage='commit'/>\n",
                         "There is no attribute 'exec-cmd' in element action (row:3 col:1)", 1, 1},
        ParseFailureCase{"<action sequence='post' sequence-order='1x' exec-cmd='true'/>\n",
                         "Invalid value '1x' of the attribute 'sequence-order' in element action (row:3 col:1)\n"
                         "Invalid number format.\n",
                         -1, 1},
        ParseFailureCase{"<action sequence='post' sequence-order='99999999999999999999' exec-cmd='true'/>\n",
                         "Invalid value '99999999999999999999' of the attribute 'sequence-order' in element action "
                         "(row:3 col:1)\nInvalid number format.\n",
                         -1, 1}));

TEST(BootstrapperParse, NullElementIsRefused)
{
    Bootstrapper::owned_actions_t actions;
    try {
        Bootstrapper::parseActions(actions, nullptr);
        FAIL() << "no failure";
    } catch (const tinybind::err& e) {
        EXPECT_EQ(0, e.code);
        EXPECT_EQ("no element pointer", e.text);
    }
}

TEST_F(BootstrapperTest, ActionsOfAllComponentsRunInOneOrderedList)
{
    component("a", QmComponent::REQ_INSTALL,
              action("a0", "prep", "execute", 0) + action("a5", "prep", "execute", 5) +
                  action("a-commit", "prep", "commit", -100));
    component("b", QmComponent::REQ_INSTALL,
              action("b0", "prep", "execute", 0) + action("b-5", "prep", "execute", -5) +
                  action("b-post", "post", "execute", -9) + action("b-validate", "validate", "execute", -9));

    EXPECT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    EXPECT_EQ("b-5\na0\nb0\na5\na-commit\n", ran());
}

TEST_F(BootstrapperTest, EqualOrdersKeepTheTreeOrderInALongList)
{
    // Longer than the sixteen elements an unstable sort still keeps in order.
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "c" + std::to_string(i);
        component(name, QmComponent::REQ_INSTALL, action(name, "post", "execute", i % 2 ? 1 : 0));
    }
    for (int i = 0; i < 40; i += 2)
        expected += "c" + std::to_string(i) + "\n";
    for (int i = 1; i < 40; i += 2)
        expected += "c" + std::to_string(i) + "\n";

    EXPECT_TRUE(Bootstrapper::performStageActions(tree.manager, "post"));
    EXPECT_EQ(expected, ran());
}

TEST_F(BootstrapperTest, FailedExecuteStopsAndRunsEveryRollbackOfTheStep)
{
    component("a", QmComponent::REQ_INSTALL,
              action("ok", "prep", "execute", 1) + action("bad", "prep", "execute", 2, true) +
                  action("never", "prep", "execute", 3) + action("commit", "prep", "commit") +
                  action("rb2", "prep", "rollback", 2) + action("pkgs-rb", "pkgs", "rollback"));
    component("b", QmComponent::REQ_INSTALL, action("rb1", "prep", "rollback", 1));

    EXPECT_FALSE(Bootstrapper::performStageActions(tree.manager, "prep"));
    EXPECT_EQ("ok\nbad\nrb1\nrb2\n", ran());
}

TEST_F(BootstrapperTest, NoMatchingActionsSucceedAndCommit)
{
    component("a", QmComponent::REQ_INSTALL, action("commit", "post", "commit"));
    EXPECT_TRUE(Bootstrapper::performStageActions(tree.manager, "post"));
    EXPECT_EQ("commit\n", ran());
}

TEST_F(BootstrapperTest, PkgsFailureRunsOnlyThePkgsRollback)
{
    component("a", QmComponent::REQ_INSTALL,
              action("pkgs-exec", "pkgs", "execute") + action("pkgs-commit", "pkgs", "commit") +
                  action("pkgs-rb", "pkgs", "rollback") + action("prep-rb", "prep", "rollback") +
                  action("pkgs-rb-bad", "pkgs", "rollback", 1, true) + action("pkgs-rb-late", "pkgs", "rollback", 2));

    EXPECT_FALSE(Bootstrapper::performPkgsFailureActions(tree.manager));
    EXPECT_EQ("pkgs-rb\npkgs-rb-bad\n", ran());
}

struct RequestCase {
    int request;
    int mode;
};

class BootstrapperRequestTest : public BootstrapperTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(BootstrapperRequestTest, OnlyComponentsToInstallRunActions)
{
    component("a", GetParam().request,
              action("exec", "prep", "execute") + action("commit", "prep", "commit") +
                  action("rb", "pkgs", "rollback"),
              GetParam().mode);
    EXPECT_TRUE(Bootstrapper::performStageActions(tree.manager, "prep"));
    EXPECT_TRUE(Bootstrapper::performPkgsFailureActions(tree.manager));
    EXPECT_EQ("", ran());
}

INSTANTIATE_TEST_SUITE_P(Requests, BootstrapperRequestTest,
                         ::testing::Values(RequestCase{QmComponent::REQ_REMOVE, QmComponent::INSTALLED},
                                           RequestCase{QmComponent::REQ_LEAVE, QmComponent::INSTALLED},
                                           RequestCase{QmComponent::REQ_UNSPECIFIED, QmComponent::NOT_INSTALLED}));

TEST_F(BootstrapperTest, KilledCommandLeavesAtOnceWithoutRollback)
{
    component("a", QmComponent::REQ_INSTALL,
              "<action sequence='prep' exec-cmd='kill -9 $$'/>" + action("rb", "prep", "rollback") +
                  action("commit", "prep", "commit"));
    EXPECT_NE("no failure", test::failureOf([this] { Bootstrapper::performStageActions(tree.manager, "prep"); }));
    EXPECT_EQ("", ran());
}

TEST_F(BootstrapperTest, CommandsSeeNoSecretOfTheInstaller)
{
    ::setenv("WEB_SECRET", "web-secret-value", 1);
    ::setenv("QM_WEB_UI_SESSION_ID", "session-value", 1);
    ::setenv("HTTP_PROXY_AUTH", "user:proxy-password", 1);
    ::setenv("http_proxy", "http://user:proxy-password@proxy.test:3128", 1);
    ::setenv("BRIM_TEST_KEPT", "kept-value", 1);
    component("a", QmComponent::REQ_INSTALL, "<action sequence='post' exec-cmd='env &gt; {LOG}'/>");

    const bool ok = Bootstrapper::performStageActions(tree.manager, "post");
    for (const char* name : {"WEB_SECRET", "QM_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH", "http_proxy", "BRIM_TEST_KEPT"})
        ::unsetenv(name);

    EXPECT_TRUE(ok);
    const std::string environment = ran();
    EXPECT_NE(std::string::npos, environment.find("BRIM_TEST_KEPT=kept-value"));
    EXPECT_NE(std::string::npos, environment.find("http_proxy=http://proxy.test:3128"));
    EXPECT_NE(std::string::npos, environment.find("LC_ALL=C"));
    for (const char* secret : {"web-secret-value", "session-value", "proxy-password"})
        EXPECT_EQ(std::string::npos, environment.find(secret)) << secret;
}

} // namespace
