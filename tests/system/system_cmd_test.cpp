#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/error.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/system_cmd.h"
#include "child_descriptors.h"

namespace {

std::string readAll(FILE* file)
{
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The destructor's pause before its wait only costs these tests time.
class NoClosePause : public ::testing::Environment {
public:
    void SetUp() override { SystemCmd::closePauseMs = 0; }
};
::testing::Environment* const noClosePause = ::testing::AddGlobalTestEnvironment(new NoClosePause);

TEST(SystemCmd, ReadModeReadsOutputAndLogsStandardError)
{
    test::LogCapture log(0);
    {
        SystemCmd cmd("echo out; echo brim-err-text >&2", SystemCmd::mode_read, true);
        EXPECT_EQ("out\n", readAll(cmd.getFile()));
    }
    EXPECT_EQ("brim-err-text\n", log.text());
}

TEST(SystemCmd, DestructorLogsItsSteps)
{
    test::LogCapture log(3);
    { SystemCmd cmd("exit 0", SystemCmd::mode_read, true); }
    const std::string text = log.text();
    const std::size_t opened = text.find("quillmate: read output of exit 0\n");
    const std::size_t entry = text.find("SystemCmd::~SystemCmd() entry \n");
    const std::size_t out = text.find("SystemCmd::~SystemCmd() out \n");
    EXPECT_NE(std::string::npos, opened);
    EXPECT_NE(std::string::npos, out);
    EXPECT_LT(opened, entry);
    EXPECT_LT(entry, out);
}

TEST(SystemCmd, WaitReturnsTheSameCodeTwice)
{
    SystemCmd cmd("echo x; exit 3", SystemCmd::mode_read, false);
    EXPECT_EQ("x\n", readAll(cmd.getFile()));
    EXPECT_EQ(3, cmd.wait());
    EXPECT_EQ(3, cmd.wait());
}

TEST(SystemCmd, UncheckedFailureRaisesNothing)
{
    test::LogCapture log(3);
    EXPECT_EQ("no failure", test::failureOf([] { SystemCmd cmd("exit 5", SystemCmd::mode_read, false); }));
    EXPECT_NE(std::string::npos, log.text().find("SystemCmd::~SystemCmd() out \n"));
}

struct CheckCase {
    const char* command;
    int code;
    const char* program;
};

TEST(SystemCmd, CheckedFailureNamesTheProgram)
{
    const CheckCase cases[] = {
        {"env LANG=C false", 1, "false"},
        {"brim-no-such-command-x --flag", 127, "brim-no-such-command-x"},
        {"kill -9 $$", 127, "kill"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.command);
        test::LogCapture quiet(0);
        {
            SystemCmd cmd(c.command, SystemCmd::mode_read, false);
            readAll(cmd.getFile());
            EXPECT_EQ(c.code, cmd.wait());
        }
        error e;
        EXPECT_EQ(std::string("quillmate: Error in execution of ") + c.program + "\n",
                  test::failureOf([&] { SystemCmd cmd(c.command, SystemCmd::mode_read, true); }, &e));
        EXPECT_EQ(error::e_system, e.getClass());
        EXPECT_EQ(error::r_again, e.getReportCode());
        EXPECT_EQ(error::s_unsure, e.getState());
        EXPECT_EQ(error::su_maybe, e.getSupport());
    }
}

TEST(SystemCmd, StatusFailureDuringAnotherErrorIsOnlyLogged)
{
    test::LogCapture log(1);
    const std::string failure = test::failureOf([] {
        SystemCmd cmd("exit 1", SystemCmd::mode_read, true);
        throw error(error::e_user, error::s_stable, error::su_none) << "first";
    });
    EXPECT_EQ("first\n", failure);
    EXPECT_NE(std::string::npos, log.text().find("quillmate: Error in execution of exit\n"));
}

TEST(SystemCmd, EarlyCloseEndsAWritingChild)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string failure = test::failureOf([] {
        SystemCmd cmd("yes", SystemCmd::mode_read, true);
        char line[16];
        ASSERT_NE(nullptr, fgets(line, sizeof line, cmd.getFile()));
    });
    // Broken pipe: a signal (127) or, where SIGPIPE is ignored, a write error.
    EXPECT_EQ("quillmate: Error in execution of yes\n", failure);
    EXPECT_LT(secondsSince(start), 5.0);
}

TEST(SystemCmd, LargeOutputPassesWhole)
{
    SystemCmd cmd("head -c 1048576 /dev/zero | tr '\\0' x", SystemCmd::mode_read, true);
    EXPECT_EQ(std::string(1048576, 'x'), readAll(cmd.getFile()));
    EXPECT_EQ(0, cmd.wait());
}

TEST(SystemCmd, EmptyCommandReadsEndOfFileAtOnce)
{
    SystemCmd cmd("", SystemCmd::mode_read, true);
    EXPECT_EQ(EOF, fgetc(cmd.getFile()));
    EXPECT_EQ(0, cmd.wait());
}

TEST(SystemCmd, WriteModeDeliversOnClose)
{
    test::TempDir dir;
    const std::string target = dir.file("written");
    {
        SystemCmd cmd("cat > " + target, SystemCmd::mode_write, true);
        fputs("first line\n", cmd.getFile());
        fputs("second line\n", cmd.getFile());
    }
    EXPECT_EQ("first line\nsecond line\n", test::TempDir::readFile(target));
}

TEST(SystemCmd, WriteModeSurvivesACommandThatReadsNothing)
{
    const std::string failure = test::failureOf([] {
        SystemCmd cmd("exit 0", SystemCmd::mode_write, false);
        EXPECT_EQ(0, cmd.wait());
        const std::string data(1024 * 1024, 'x');
        fwrite(data.data(), 1, data.size(), cmd.getFile());
    });
    EXPECT_EQ("no failure", failure);
}

TEST(SystemCmd, BackgroundProcessHoldingStandardErrorDoesNotHang)
{
    const int savedGrace = SystemCmd::StderrLogger::graceMs;
    SystemCmd::StderrLogger::graceMs = 200;
    test::LogCapture log(3);
    int background = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        SystemCmd cmd("sleep 30 >/dev/null & echo $!", SystemCmd::mode_read, true);
        background = std::atoi(readAll(cmd.getFile()).c_str());
    }
    const double took = secondsSince(start);
    SystemCmd::StderrLogger::graceMs = savedGrace;
    EXPECT_LT(took, 5.0);
    EXPECT_NE(std::string::npos, log.text().find("is still open after its end; stop logging it\n"));
    ASSERT_GT(background, 0);
    kill(background, SIGKILL);
}

TEST(SystemCmd, ChildSeesOnlyTheStandardDescriptors)
{
    test::hideInheritedDescriptors();
    SystemCmd cmd(test::listChildDescriptors, SystemCmd::mode_read, true);
    EXPECT_EQ(test::onlyStandardDescriptors, readAll(cmd.getFile()));
}

} // namespace
