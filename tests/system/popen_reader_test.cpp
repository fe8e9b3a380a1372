#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "system/popen_reader.h"
#include "child_descriptors.h"

namespace {

typedef std::vector<std::string> Lines;

TEST(GetCommandOutput, LinesAreTrimmed)
{
    EXPECT_EQ(Lines({"one", "two", "", "three"}), getCommandOutput("printf '  one \\n\\ttwo\\n\\n three'", ""));
    EXPECT_EQ(Lines(), getCommandOutput("true", ""));
}

TEST(GetCommandOutput, ArgumentsAreJoinedByOneBlank)
{
    test::LogCapture log(3);
    EXPECT_EQ(Lines({"hi"}), getCommandOutput("echo hi", ""));
    EXPECT_NE(std::string::npos, log.text().find("Get output from command 'echo hi'\n"));
    EXPECT_EQ(Lines({"a b"}), getCommandOutput("echo", "a b"));
}

TEST(GetCommandOutput, FailingCommandRaisesAndReturnsNothing)
{
    test::LogCapture log(2);
    error e;
    EXPECT_EQ("quillmate: Error in execution of echo\n",
              test::failureOf([] { getCommandOutput("echo partial; exit 1", ""); }, &e));
    EXPECT_EQ(error::e_system, e.getClass());
    EXPECT_EQ(error::r_again, e.getReportCode());
    EXPECT_EQ(error::s_unsure, e.getState());
    EXPECT_EQ(error::su_maybe, e.getSupport());
    EXPECT_NE(std::string::npos, log.text().find("Execution of 'echo' failed - exit code not zero\n"));
}

TEST(GetCommandOutput, LongLineComesInPieces)
{
    const Lines lines = getCommandOutput("head -c 5000 /dev/zero | tr '\\0' y; echo", "");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(std::string(4095, 'y'), lines[0]);
    EXPECT_EQ(std::string(905, 'y'), lines[1]);
}

TEST(GetCommandOutput, ChildSeesOnlyTheStandardDescriptors)
{
    test::hideInheritedDescriptors();
    EXPECT_EQ(Lines({"0", "1", "2", "3"}), getCommandOutput(test::listChildDescriptors, ""));
}

TEST(GetCommandOutputNonEmpty, FirstLineOrEmptyOutputError)
{
    EXPECT_EQ("first", getCommandOutputNonEmpty("printf 'first\\nsecond\\n'", ""));
    EXPECT_EQ("", getCommandOutputNonEmpty("echo", ""));

    error e;
    EXPECT_EQ(formatMessage("err_empty_output", "true") + "\n",
              test::failureOf([] { getCommandOutputNonEmpty("env LANG=C true", "--ignored"); }, &e));
    EXPECT_EQ(0, e.getClass());
    EXPECT_EQ(0, e.getReportCode());
    EXPECT_EQ(0, e.getState());
    EXPECT_EQ(0, e.getSupport());
}

TEST(PopenReader, NoCheckOnlyLogs)
{
    test::LogCapture log(2);
    EXPECT_EQ("no failure", test::failureOf([] { PopenReader reader("exit 2", true); }));
    EXPECT_NE(std::string::npos, log.text().find("Execution of 'exit' failed - exit code not zero\n"));
}

TEST(PopenReader, StatusFailureDuringAnotherErrorIsOnlyLogged)
{
    test::LogCapture log(1);
    const std::string failure = test::failureOf([] {
        PopenReader reader("exit 1", false);
        throw error() << "first";
    });
    EXPECT_EQ("first\n", failure);
    EXPECT_NE(std::string::npos, log.text().find("quillmate: Error in execution of exit\n"));
}

TEST(PopenReader, CleanEndIsLogged)
{
    test::LogCapture log(2);
    { PopenReader reader("true", false); }
    EXPECT_EQ("quillmate: read output of true with popen\nquillmate: pclose OK\n", log.text());
}

} // namespace
