#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "support/failure.h"
#include "support/killed_parent.h"
#include "support/log_capture.h"
#include "support/process_group.h"
#include "support/stderr_capture.h"
#include "support/temp_dir.h"
#include "system/run_command.h"
#include "child_descriptors.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

// Waits up to 10 s for a file to hold `expected`.
bool fileBecomes(const std::string& path, const std::string& expected)
{
    for (int i = 0; i < 200; ++i) {
        if (test::TempDir::readFile(path) == expected)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct StatusCase {
    const char* command;
    bool checkStatus;
    int code;           // returned when no error is expected
    std::string error;  // the error's text; empty when none
    int errorClass;
    int support;
};

std::vector<StatusCase> statusCases()
{
    const std::string missing = "brim-no-such-command-x";
    return {
        {"exit 0", true, 0, "", 0, 0},
        {"exit 3", false, 3, "", 0, 0},
        {"exit 3", true, 0, "Command (exit) exited with non-zero status (3).\n", 0, 0},
        {"brim-no-such-command-x", false, 127, "", 0, 0},
        {"brim-no-such-command-x", true, 0, formatMessage("err_exec_cmd_not_found", missing) + "\n",
         error::e_system, error::su_need},
        {"LANG=C brim-no-such-command-x", true, 0, formatMessage("err_exec_cmd_not_found", missing) + "\n",
         error::e_system, error::su_need},
        {"exit 255", false, 0, Messages::getMessage("err_exec_execfail") + "\n", error::e_system, error::su_need},
        {"kill -9 $$", false, 0, Messages::getMessage("err_exec_signal") + "\n", error::e_system, error::su_maybe},
    };
}

TEST(RunCommand, ExitStatusIsClassified)
{
    for (const StatusCase& c : statusCases()) {
        SCOPED_TRACE(std::string(c.command) + (c.checkStatus ? " (checked)" : ""));
        int code = -1;
        error e;
        const std::string failure =
            test::failureOf([&] { code = runCommand(c.command, false, c.checkStatus, nullptr); }, &e);
        if (c.error.empty()) {
            EXPECT_EQ("no failure", failure);
            EXPECT_EQ(c.code, code);
        } else {
            EXPECT_EQ(c.error, failure);
            EXPECT_EQ(c.errorClass, e.getClass());
            EXPECT_EQ(c.support, e.getSupport());
        }
    }
}

TEST(RunCommand, SignalIsLoggedWithItsNumber)
{
    test::LogCapture log(1);
    error e;
    test::failureOf([] { runCommand("kill -9 $$", false, false, nullptr); }, &e);
    EXPECT_EQ(error::r_again, e.getReportCode());
    EXPECT_NE(std::string::npos, log.text().find(Messages::getMessage("err_exec_signal") + " (9)\n"));
}

// An ordinary command's output comes through pipes, a package tool's through
// a followed file: the caller sees the same either way. (An rpm tool's is
// collected as a package tool's, but it must be one simple command.)
const CommandKind everyKind[] = {CommandKind::ordinary, CommandKind::packageTool};

std::string kindName(CommandKind kind)
{
    return kind == CommandKind::ordinary ? "ordinary" : kind == CommandKind::packageTool ? "package tool" : "rpm tool";
}

TEST(RunCommand, CollectsOutputAndErrorForTheCaller)
{
    for (CommandKind kind : everyKind) {
        SCOPED_TRACE(kindName(kind));
        std::ostringstream out;
        EXPECT_EQ(0, runCommand("true", false, true, &out, kind));
        EXPECT_EQ("", out.str());

        std::ostringstream missing;
        test::failureOf([&] { runCommand("brim-no-such-command-x", false, true, &missing, kind); });
        EXPECT_NE(std::string::npos, missing.str().find("not found"));

        std::ostringstream both;
        EXPECT_EQ(0, runCommand("echo one; echo two >&2", false, false, &both, kind));
        EXPECT_EQ("one\ntwo\n", both.str());
    }
}

TEST(RunCommand, LogOutputEchoesAndLogsOnce)
{
    for (CommandKind kind : everyKind) {
        SCOPED_TRACE(kindName(kind));
        test::LogCapture log(2);
        test::StderrCapture stderrFile;
        EXPECT_EQ(0, runCommand("echo brim-marker", true, false, nullptr, kind));
        stderrFile.restore();
        EXPECT_EQ("brim-marker\n", stderrFile.text());
        EXPECT_EQ(1u, count(log.text(), "brim-marker\n"));
    }
}

TEST(RunCommand, LargeOutputArrivesWhole)
{
    for (CommandKind kind : everyKind) {
        SCOPED_TRACE(kindName(kind));
        std::ostringstream out;
        EXPECT_EQ(0, runCommand("head -c 1048576 /dev/zero | tr '\\0' x", false, true, &out, kind));
        EXPECT_EQ(std::string(1048576, 'x'), out.str());
    }
}

TEST(RunCommand, LastLineBeforeExitIsNeverLost)
{
    for (CommandKind kind : everyKind) {
        SCOPED_TRACE(kindName(kind));
        for (int i = 0; i < 40; ++i) {
            std::ostringstream out;
            EXPECT_EQ(0, runCommand("echo last; echo error-last >&2", false, true, &out, kind));
            ASSERT_EQ("last\nerror-last\n", out.str()) << "run " << i;
        }
    }
}

TEST(RunCommand, BackgroundProcessHoldingThePipesDoesNotHang)
{
    for (CommandKind kind : everyKind) {
        SCOPED_TRACE(kindName(kind));
        const auto start = std::chrono::steady_clock::now();
        std::ostringstream out;
        EXPECT_EQ(0, runCommand("sleep 30 & echo $!", false, true, &out, kind));
        EXPECT_LT(secondsSince(start), 5.0);
        const int background = std::atoi(out.str().c_str());
        ASSERT_GT(background, 0);
        kill(background, SIGKILL);
    }
}

TEST(RunCommand, ChildSeesOnlyTheStandardDescriptors)
{
    test::hideInheritedDescriptors();
    for (CommandKind kind : everyKind) {
        SCOPED_TRACE(kindName(kind));
        std::ostringstream out;
        EXPECT_EQ(0, runCommand(test::listChildDescriptors, false, true, &out, kind));
        EXPECT_EQ(test::onlyStandardDescriptors, out.str());
    }
}

// The file has no name anyone could open or swap, only its owner may read it,
// output and error share it, and the input is the empty pipe it always was.
TEST(RunCommand, APackageToolWritesIntoAPrivateFileWithoutAName)
{
    for (CommandKind kind : {CommandKind::packageTool, CommandKind::rpmTool}) {
        SCOPED_TRACE(kindName(kind));
        std::ostringstream out;
        EXPECT_EQ(0, runCommand("sh -c \"stat -L -c '%a %u %h %i' /proc/self/fd/1 /proc/self/fd/2; "
                                "readlink /proc/self/fd/1 /proc/self/fd/0\"",
                                false, true, &out, kind));
        std::istringstream lines(out.str());
        std::string output;
        std::string error;
        std::string name;
        std::string input;
        std::getline(lines, output);
        std::getline(lines, error);
        std::getline(lines, name);
        std::getline(lines, input);
        // Mode, owner, and no link to the file from any directory.
        EXPECT_EQ("600 " + std::to_string(::geteuid()) + " 0 ", output.substr(0, output.rfind(' ') + 1));
        EXPECT_EQ(output, error);
        // In memory: no file system's state can fail the tool's writes.
        EXPECT_EQ(0u, name.find("/memfd:")) << name;
        EXPECT_EQ(name.size() - 10, name.rfind(" (deleted)")) << name;
        EXPECT_EQ(0u, input.find("pipe:")) << input;
    }
}

// Package tools finish what they started whatever becomes of the installer;
// an ordinary command is the control that does not.
struct ToolCase {
    CommandKind kind;
    bool finishes;
};
const ToolCase toolCases[] = {
    {CommandKind::packageTool, true},
    {CommandKind::rpmTool, true},
    {CommandKind::ordinary, false},
};

// The installer (here the process that runs the command and follows it) is
// killed while a package tool still writes: the tool goes on to its end. An
// ordinary command, which still writes into a pipe, ends there on SIGPIPE.
TEST(RunCommand, APackageToolGoesOnWhenItsParentIsKilled)
{
    for (const ToolCase& c : toolCases) {
        SCOPED_TRACE(kindName(c.kind));
        test::TempDir dir;
        const std::string started = dir.file("started");
        const std::string done = dir.file("done");
        // One program, as an rpm tool must be: a second of output, then the mark.
        const std::string command = "sh -c 'touch " + started +
                                    "; i=0; while [ $i -lt 20 ]; do echo line $i; echo error $i >&2; "
                                    "i=$((i+1)); sleep 0.05; done; touch " + done + "'";
        const test::OrphanedRun run = test::killParentMidRun(
            [&] { runCommand(command.c_str(), false, false, nullptr, c.kind); },
            [&] { return ::access(started.c_str(), F_OK) == 0; }, 20);
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.grouped);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(c.finishes, ::access(done.c_str(), F_OK) == 0);
    }
}

// Makes the calling process (a forked child) lead a new session whose
// controlling terminal is a new pseudo-terminal, as the operator's terminal is
// the wizard's: a command it starts in a group of its own is in the background
// there. False when no terminal could be made. The master side stays open.
bool takeNewControllingTerminal()
{
    if (::setsid() < 0)
        return false;
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return false;
    const char* name = ::ptsname(master);
    // Opened without O_NOCTTY by a session leader without a terminal: it
    // becomes the session's controlling terminal.
    const int slave = name ? ::open(name, O_RDWR) : -1;
    if (slave < 0)
        return false;
    ::close(slave);
    return true;
}

// The installer runs on a terminal (the wizard's) and a package tool's script
// asks that terminal a question. Outside the terminal's session the tool is
// refused at once and goes on; inside it, in a background group, it would stop
// at the question, and the installer's death would end it with a hang-up.
TEST(RunCommand, APackageToolIsOutOfReachOfTheInstallersTerminal)
{
    for (const ToolCase& c : toolCases) {
        SCOPED_TRACE(kindName(c.kind));
        test::TempDir dir;
        const std::string asking = dir.file("asking");
        const std::string asked = dir.file("asked");
        const std::string done = dir.file("done");
        const std::string command = "sh -c 'echo $$ > " + asking + ".tmp; mv " + asking + ".tmp " + asking +
                                    "; read answer </dev/tty; touch " + asked + "; sleep 3; touch " + done + "'";
        const test::OrphanedRun run = test::killParentMidRun(
            [&] {
                if (takeNewControllingTerminal())
                    runCommand(command.c_str(), false, false, nullptr, c.kind);
            },
            // Once the question is asked: the script is stopped at it, or past it.
            [&] {
                const pid_t script = std::atoi(test::TempDir::readFile(asking).c_str());
                return script > 0 && (::access(asked.c_str(), F_OK) == 0 || test::stateOf(script) == 'T');
            },
            20);
        ASSERT_TRUE(run.started);
        ASSERT_TRUE(run.grouped);
        EXPECT_TRUE(run.ended);
        EXPECT_EQ(c.finishes, ::access(done.c_str(), F_OK) == 0);
    }
}

class RunCommandCancel : public ::testing::Test {
protected:
    void SetUp() override { cancellation::reset(); }
    void TearDown() override { cancellation::reset(); }
};

TEST_F(RunCommandCancel, StopRequestEndsTheCommandOnce)
{
    // /bin/sh runs `sleep` as a child of its own; the second command has also
    // closed its output, so only the wait notices its end.
    for (const char* command : {"sleep 10", "exec >/dev/null 2>&1; sleep 10"}) {
        SCOPED_TRACE(command);
        cancellation::reset();
        test::LogCapture log(3);
        pid_t group = 0;
        std::thread stopper([&group] {
            group = test::childGroupLeader();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            cancellation::requestStop(0);
        });
        const auto start = std::chrono::steady_clock::now();
        const std::string failure = test::failureOf([&] { runCommand(command, false, true, nullptr); });
        const double took = secondsSince(start);
        stopper.join();

        EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", failure);
        EXPECT_LT(took, 5.0);
        EXPECT_EQ(1u, count(log.text(), "DEBUG: send SIGTERM to child process because Brimcore Installer was "
                                        "canceled by user.\n"));
        EXPECT_TRUE(cancellation::isStopped());
        ASSERT_GT(group, 0);
        EXPECT_EQ(std::vector<pid_t>(), test::liveMembers(group)) << "the sleep outlived the stop";
    }
}

struct StubbornCase {
    const char* name;
    CommandKind kind;
    int graceMs;
    double lastsSeconds;  // how long the command's child ignores the stop
    bool killed;          // the rest of the group gets SIGKILL
    double atLeast;       // the run returns no earlier
    bool leaderEnds = false; // the shell ends on the stop, its background child stays
};

// The subshell that the command starts ignores the stop signal: on SIGTERM it
// outlives the shell that leads the group, which ends at once.
TEST_F(RunCommandCancel, StopReturnsOnlyOnceNoProcessOfTheCommandIsLeft)
{
    const StubbornCase cases[] = {
        {"ordinary, ends within the grace", CommandKind::ordinary, 3000, 0.6, false, 0.6},
        {"ordinary, killed after the grace", CommandKind::ordinary, 200, 30, true, 0.2},
        {"package tool, never killed", CommandKind::packageTool, 200, 1.2, false, 1.2},
        {"package tool ended, what it left is killed", CommandKind::packageTool, 200, 30, true, 0.2, true},
    };
    for (const StubbornCase& c : cases) {
        SCOPED_TRACE(c.name);
        cancellation::reset();
        const int savedGrace = ChildReaper::stopGraceMs;
        ChildReaper::stopGraceMs = c.graceMs;
        test::TempDir dir;
        const std::string ready = dir.file("ready");
        const std::string ignored = c.kind == CommandKind::packageTool ? "INT" : "TERM";
        std::string command = "(trap '' " + ignored + "; touch " + ready + "; sleep " +
                              std::to_string(c.lastsSeconds) + ")";
        if (c.leaderEnds)
            command = "(trap '' INT TERM; touch " + ready + "; sleep " + std::to_string(c.lastsSeconds) +
                      ") & sleep 60";
        test::LogCapture log(3);
        pid_t group = 0;
        std::vector<pid_t> members;
        std::thread stopper([&] {
            group = test::childGroupLeader();
            for (int i = 0; i < 200 && ::access(ready.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            members = test::liveMembers(group);
            cancellation::requestStop(0);
        });
        std::ostringstream out;
        const auto start = std::chrono::steady_clock::now();
        const std::string failure = test::failureOf([&] { runCommand(command.c_str(), false, false, &out, c.kind); });
        const double took = secondsSince(start);
        stopper.join();
        ChildReaper::stopGraceMs = savedGrace;

        EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", failure);
        ASSERT_GT(group, 0);
        EXPECT_GE(members.size(), 2u) << "the shell and the subshell";
        EXPECT_EQ(std::vector<pid_t>(), test::liveMembers(group));
        EXPECT_NE(0, ::kill(group, 0)) << "the shell was reaped, not left a zombie";
        EXPECT_GE(took, c.atLeast - 0.2);
        EXPECT_LT(took, 10.0);
        EXPECT_EQ(c.killed, log.text().find("send SIGKILL") != std::string::npos) << log.text();
        const char* const sent = c.kind == CommandKind::packageTool ? "send SIGINT" : "send SIGTERM";
        EXPECT_NE(std::string::npos, log.text().find(sent));
    }
}

// A product's command that ignores the stop's SIGTERM is judged by its own
// end: one that still ends with 0 is done, and the stop waits for the
// caller's next check point; any other end raises the stop at once.
TEST_F(RunCommandCancel, AProductCommandThatEndsWellDuringTheStopReturnsItsStatus)
{
    struct Case {
        const char* what;
        const char* end;
        bool done;
    } cases[] = {
        {"ends with 0", "exit 0", true},
        {"ends with 3", "exit 3", false},
        {"ends by a signal", "kill -KILL $$", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cancellation::reset();
        test::TempDir dir;
        const std::string ready = dir.file("ready");
        std::thread stopper([&] {
            for (int i = 0; i < 200 && ::access(ready.c_str(), F_OK) != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cancellation::requestStop(SIGTERM);
        });
        int status = -1;
        const std::string failure = test::failureOf([&] {
            status = runCommandWithoutSecrets("trap '' TERM; touch " + ready + "; sleep 1; " + c.end, false, false,
                                              nullptr);
        });
        stopper.join();
        if (c.done) {
            EXPECT_EQ("no failure", failure);
            EXPECT_EQ(0, status);
            EXPECT_FALSE(cancellation::isStopped());
            EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", test::failureOf([] { cancellation::checkPoint(); }));
        } else {
            EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", failure);
        }
        EXPECT_TRUE(cancellation::isStopped());
    }
}

// A package tool is asked to stop through its guard: apt-get's group gets
// SIGINT, and a package manager over rpm, which replaces its shell, SIGTERM
// alone, which its guard passes on.
TEST_F(RunCommandCancel, AStoppedPackageToolGetsTheSignal)
{
    for (CommandKind kind : {CommandKind::packageTool, CommandKind::rpmTool}) {
        SCOPED_TRACE(kindName(kind));
        cancellation::reset();
        const auto start = std::chrono::steady_clock::now();
        std::thread stopper([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancellation::requestStop(SIGTERM);
        });
        const std::string failure = test::failureOf([kind] { runCommand("sleep 30", false, false, nullptr, kind); });
        stopper.join();
        EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", failure);
        EXPECT_LT(secondsSince(start), 10.0);
    }
}

TEST(RunCommandNoInput, FeedsTheInputToADetachedCommand)
{
    test::TempDir dir;
    const std::string gate = dir.file("gate");
    const std::string target = dir.file("received");
    const std::string text = "report line 1\nreport line 2\n";
    // The command waits (10 s at most) for a gate that only opens after the call.
    runCommandNoInput("for i in $(seq 200); do [ -e " + gate + " ] && break; sleep 0.05; done; cat > " + target +
                          ".tmp; mv " + target + ".tmp " + target,
                      &text);
    // Nobody waited for the command: it is still held at the gate.
    EXPECT_NE(0, ::access(target.c_str(), F_OK));
    dir.write("gate", "");
    EXPECT_TRUE(fileBecomes(target, text));
}

TEST(RunCommandNoInput, OutputIsDiscardedAndTheEnvironmentKept)
{
    test::TempDir dir;
    const std::string target = dir.file("env");
    const char* saved = getenv("LANG");
    const std::string savedLang = saved ? saved : "";
    setenv("LANG", "de_DE.UTF-8", 1);
    test::StderrCapture stderrFile;
    runCommandNoInput("echo visible; echo visible >&2; echo \"${LANG-unset}\" > " + target + ".tmp; mv " + target +
                          ".tmp " + target,
                      nullptr);
    if (saved)
        setenv("LANG", savedLang.c_str(), 1);
    else
        unsetenv("LANG");
    EXPECT_TRUE(fileBecomes(target, "de_DE.UTF-8\n"));
    stderrFile.restore();
    EXPECT_EQ("", stderrFile.text());
}

TEST(RunCommandNoInput, DetachedCommandSeesOnlyTheStandardDescriptors)
{
    test::hideInheritedDescriptors();
    test::TempDir dir;
    const std::string target = dir.file("fds");
    const std::string input = "x";
    runCommandNoInput(std::string(test::listChildDescriptors) + " > " + target + ".tmp; mv " + target + ".tmp " +
                          target,
                      &input);
    EXPECT_TRUE(fileBecomes(target, test::onlyStandardDescriptors));
}

TEST(RunCommandNoInput, CommandThatReadsNothingDoesNotKillTheFeeder)
{
    const std::string big(1024 * 1024, 'x');
    runCommandNoInput("true", &big);
    SUCCEED();
}

} // namespace
