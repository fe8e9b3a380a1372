#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "components/tree_fixture.h"
#include "run/components_examine.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"

namespace {

std::string names(const std::vector<ExamineRecord>& records)
{
    std::string text;
    for (const ExamineRecord& record : records)
        text += record.componentName + ":" + record.name + " ";
    return text;
}

TEST(ComponentsExamineCollect, OnlyNewAndUpgradedComponentsGiveTheirPhasesCheckers)
{
    test::Tree tree;
    struct Node {
        const char* name;
        int mode;
        int request;
        bool microUpdate;
    };
    const Node nodes[] = {
        {"new", QmComponent::NOT_INSTALLED, QmComponent::REQ_INSTALL, false},
        {"upgraded", QmComponent::OLDER_INSTALLED, QmComponent::REQ_INSTALL, false},
        {"current", QmComponent::INSTALLED, QmComponent::REQ_INSTALL, false},
        {"patched", QmComponent::INSTALLED, QmComponent::REQ_INSTALL, true},
        {"idle", QmComponent::NOT_INSTALLED, QmComponent::REQ_LEAVE, false},
        {"removed", QmComponent::OLDER_INSTALLED, QmComponent::REQ_REMOVE, false},
    };
    for (const Node& node : nodes) {
        QmComponent& c = tree.add(node.name, node.mode);
        c.request = node.request;
        c.microUpdateAvailable = node.microUpdate;
        for (const char* scope : {"post_upgrade", "pre_install", "pre_upgrade", "post_install", "later"})
            c.examines.push_back({scope, scope, "check.sh", "", "-q", "panel/"});
    }
    tree.manager.components.front()->examines[1].launcher = "bin/run";

    ComponentsExamine examine(&tree.manager, nullptr);

    EXPECT_EQ("new:pre_install upgraded:pre_upgrade patched:pre_upgrade ", names(examine.preRecords));
    EXPECT_EQ("new:post_install upgraded:post_upgrade patched:post_upgrade ", names(examine.postRecords));
    ASSERT_FALSE(examine.preRecords.empty());
    EXPECT_EQ("panel/check.sh", examine.preRecords[0].script);
    EXPECT_EQ("panel/bin/run", examine.preRecords[0].launcher);
    EXPECT_EQ("-q", examine.preRecords[0].options);
    EXPECT_EQ("", examine.preRecords[1].launcher);
}

// Checkers written into a catalogue directory, run from there through a
// local fetcher; their private copies go into a directory of the test.
class ComponentsExamineTest : public ::testing::Test {
protected:
    ComponentsExamineTest() : fetcher(source.file("products.inf3"), target.path()), log(2)
    {
        Messages::setLocale("en_US");
    }

    // A checker script (mode 0644, as a catalogue may hold it) with `body`.
    void checker(const std::string& name, const std::string& body)
    {
        ::chmod(source.write(name, "#!/bin/sh\n" + body + "\n").c_str(), 0644);
    }

    ComponentsExamine examine(const std::vector<ExamineRecord>& records)
    {
        ComponentsExamine result(&tree.manager, &fetcher);
        result.preRecords = records;
        result.tempDirectory = copies.path();
        return result;
    }

    static ExamineRecord record(const std::string& name, const std::string& script,
                                const std::string& launcher = std::string(), const std::string& options = std::string())
    {
        return {"component", name, script, launcher, options};
    }

    bool copiesLeft() const { return !boost::filesystem::is_empty(copies.path()); }

    test::TempDir source;
    test::TempDir target;
    test::TempDir copies;
    test::Tree tree;
    FileFetcher fetcher;
    test::LogCapture log;
};

struct CheckerCase {
    const char* body;
    const char* options; // shell text after the program
    bool passed;         // doPreExamine
    bool noCritical;     // doPreExamineAndCheckForCriticalIssues
    const char* error;   // the start of the result's error text; nullptr: no result
    const char* code;    // the code the log shows
};

class ComponentsExamineCheckerTest : public ComponentsExamineTest, public ::testing::WithParamInterface<CheckerCase> {};

TEST_P(ComponentsExamineCheckerTest, ExitStatusDecidesTheOutcome)
{
    checker("check.sh", GetParam().body);
    ComponentsExamine examineRun = examine({record("the check", "check.sh", "", GetParam().options)});

    EXPECT_EQ(GetParam().passed, examineRun.doPreExamine());
    EXPECT_EQ(GetParam().noCritical, examineRun.doPreExamineAndCheckForCriticalIssues());
    if (!GetParam().error) {
        EXPECT_TRUE(examineRun.preResults.empty());
    } else {
        ASSERT_EQ(1u, examineRun.preResults.size());
        EXPECT_EQ("the check", examineRun.preResults[0].name);
        EXPECT_EQ(0u, examineRun.preResults[0].error.find(GetParam().error)) << examineRun.preResults[0].error;
        EXPECT_EQ(!GetParam().noCritical, examineRun.preResults[0].critical);
    }
    EXPECT_NE(std::string::npos, log.text().find(std::string("] with code ") + GetParam().code + "\n")) << log.text();
    EXPECT_FALSE(copiesLeft());
}

// The shell that runs the command line is what ends by the signal here, the
// same whether or not it runs the checker as a child of its own.
INSTANTIATE_TEST_SUITE_P(
    Checkers, ComponentsExamineCheckerTest,
    ::testing::Values(CheckerCase{"echo fine", "", true, true, nullptr, "0"},
                      CheckerCase{"echo warned >&2; exit 1", "", false, true, "warned\n", "1"},
                      CheckerCase{"echo broken >&2; exit 2", "", false, false, "broken\n", "2"},
                      CheckerCase{"exit 3", "", false, true, "", "3"},
                      CheckerCase{"echo stopped >&2", "; kill -INT $$", false, false, "stopped\n", "2"},
                      CheckerCase{"echo dying >&2", "; kill -TERM $$", false, true, "dying\n", "15"},
                      CheckerCase{"exit 0", "; kill -KILL $$", false, true, "", "9"}));

TEST_F(ComponentsExamineTest, CheckersThatCannotBeLaunchedAreWarningsAndTheRestStillRun)
{
    ::chmod(source.write("nointerpreter.sh", "#!/nonexistent/interpreter\n").c_str(), 0644);
    checker("crit.sh", "echo last >&2; exit 2");
    ComponentsExamine examineRun = examine({record("missing", "sub/missing.sh"),
                                            record("missing launcher", "crit.sh", "gone/launcher"),
                                            record("no interpreter", "nointerpreter.sh"),
                                            record("crit", "crit.sh")});

    EXPECT_FALSE(examineRun.doPreExamineAndCheckForCriticalIssues());
    ASSERT_EQ(4u, examineRun.preResults.size());
    EXPECT_EQ(0u, examineRun.preResults[0].error.find("Failed to launch the checking script 'missing.sh'.\n"))
        << examineRun.preResults[0].error;
    EXPECT_EQ(0u, examineRun.preResults[1].error.find("Failed to launch the checking script '" +
                                                      source.file("crit.sh") + "'.\n"))
        << examineRun.preResults[1].error;
    // The shell starts; it is the checker that cannot run, which the shell reports.
    EXPECT_NE(std::string::npos, log.text().find("nointerpreter.sh\" ] with code 127\n")) << log.text();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(examineRun.preResults[i].critical) << i;
        EXPECT_EQ("", examineRun.preResults[i].output) << i;
    }
    EXPECT_EQ("last\n", examineRun.preResults[3].error);
    EXPECT_TRUE(examineRun.preResults[3].critical);
    EXPECT_FALSE(copiesLeft());

    // Launch failures alone do not stop the run.
    ComponentsExamine warnings = examine({record("missing", "sub/missing.sh")});
    EXPECT_TRUE(warnings.doPreExamineAndCheckForCriticalIssues());
    EXPECT_EQ(1u, warnings.preResults.size());
}

TEST_F(ComponentsExamineTest, RunsAPrivateCopyAndLeavesTheCatalogueFileAlone)
{
    checker("check.sh", "stat -c '%a' \"$(dirname \"$0\")\" \"$0\" >&2; echo \"$0\"; exit 1");
    ComponentsExamine examineRun = examine({record("copy", "check.sh")});

    EXPECT_TRUE(examineRun.doPreExamineAndCheckForCriticalIssues());
    ASSERT_EQ(1u, examineRun.preResults.size());
    EXPECT_EQ("700\n700\n", examineRun.preResults[0].error);
    const std::string ranAs = examineRun.preResults[0].output;
    EXPECT_EQ(0u, ranAs.find(copies.path() + "/")) << ranAs;
    EXPECT_NE(std::string::npos, ranAs.find("/check.sh\n"));

    struct stat status;
    ASSERT_EQ(0, ::stat(source.file("check.sh").c_str(), &status));
    EXPECT_EQ(0644u, status.st_mode & 07777);
    EXPECT_FALSE(copiesLeft());
}

TEST_F(ComponentsExamineTest, PrivateCopyLiesInTheDownloadDirectoryByDefault)
{
    checker("where.sh", "dirname \"$(dirname \"$0\")\" >&2; exit 1");
    ComponentsExamine examineRun = examine({record("where", "where.sh")});
    examineRun.tempDirectory.clear();

    examineRun.doPreExamine();
    ASSERT_EQ(1u, examineRun.preResults.size());
    EXPECT_EQ(target.path() + "\n", examineRun.preResults[0].error);
    EXPECT_TRUE(boost::filesystem::is_empty(target.path()));
}

TEST_F(ComponentsExamineTest, TheShellGetsTheQuotedLauncherAndScriptAndTheOptionsAsText)
{
    ::chmod(source.write("launch", "#!/bin/sh\nprintf '%s|' \"$@\" >&2; exit 1\n").c_str(), 0644);
    checker("check.sh", "exit 0");
    ComponentsExamine examineRun =
        examine({record("launched", "check.sh", "launch", "-v \"two words\" 'x y' $((1+2))")});

    EXPECT_TRUE(examineRun.doPreExamineAndCheckForCriticalIssues());
    ASSERT_EQ(1u, examineRun.preResults.size());
    const std::string arguments = examineRun.preResults[0].error;
    const std::string::size_type bar = arguments.find('|');
    ASSERT_NE(std::string::npos, bar) << arguments;
    EXPECT_EQ(0u, arguments.find(copies.path() + "/")) << arguments;
    EXPECT_EQ("/check.sh", arguments.substr(bar - 9, 9));
    EXPECT_EQ("-v|two words|x y|3|", arguments.substr(bar + 1));
    const std::string copy = arguments.substr(0, bar - 9);
    EXPECT_NE(std::string::npos, log.text().find("Examination executed [\"" + copy + "/launch\" \"" + copy +
                                                 "/check.sh\" -v \"two words\" 'x y' $((1+2))] with code 1\n Output:\n"))
        << log.text();
}

TEST_F(ComponentsExamineTest, CheckerSeesNoSecretOfTheInstaller)
{
    ::setenv("WEB_SECRET", "web-secret-value", 1);
    ::setenv("QM_WEB_UI_SESSION_ID", "session-value", 1);
    ::setenv("HTTP_PROXY_AUTH", "user:proxy-password", 1);
    ::setenv("BRIM_TEST_KEPT", "kept-value", 1);
    checker("env.sh", "env >&2; exit 1");
    ComponentsExamine examineRun = examine({record("env", "env.sh")});
    examineRun.doPreExamine();
    for (const char* name : {"WEB_SECRET", "QM_WEB_UI_SESSION_ID", "HTTP_PROXY_AUTH", "BRIM_TEST_KEPT"})
        ::unsetenv(name);

    ASSERT_EQ(1u, examineRun.preResults.size());
    const std::string environment = examineRun.preResults[0].error;
    EXPECT_NE(std::string::npos, environment.find("BRIM_TEST_KEPT=kept-value"));
    EXPECT_NE(std::string::npos, environment.find("LANG=C"));
    for (const char* secret : {"web-secret-value", "session-value", "proxy-password"})
        EXPECT_EQ(std::string::npos, environment.find(secret)) << secret;
}

TEST_F(ComponentsExamineTest, NoCheckersPassWithoutAProgressStep)
{
    ComponentsExamine examineRun = examine({});
    examineRun.preResults.push_back({"kept", "", "", true});
    EXPECT_TRUE(examineRun.doPreExamine());
    EXPECT_TRUE(examineRun.doPreExamineAndCheckForCriticalIssues());
    EXPECT_TRUE(examineRun.doPostExamine());
    EXPECT_EQ(1u, examineRun.preResults.size());
    EXPECT_EQ(std::string::npos, log.text().find("Launching component checkers..."));
    EXPECT_NE(std::string::npos,
              log.text().find("ComponentsExamine::doPreExamineAndCheckForCriticalIssues: no components for examination"));
}

struct FormatCase {
    std::vector<ExamineResult> results;
    const char* text;
};

class ComponentsExamineFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ComponentsExamineFormatTest, NamesThenIndentedErrorLines)
{
    EXPECT_EQ(GetParam().text, ComponentsExamine::formatResults(ExamineResultFormatter(), GetParam().results));
}

INSTANTIATE_TEST_SUITE_P(
    Results, ComponentsExamineFormatTest,
    ::testing::Values(FormatCase{{}, ""},
                      FormatCase{{{"silent", "some output", "", false}}, "silent\n"},
                      FormatCase{{{"three", "", " first \t\n\n\vthird\r\n", true}}, "three\n  first\n  \n  third\n"},
                      FormatCase{{{"a", "", "no end", false}, {"b", "", "\n", true}}, "a\n  no end\nb\n  \n"}));

} // namespace
