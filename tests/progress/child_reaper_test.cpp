#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>

#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "support/process_group.h"
#include "support/log_capture.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A child that ends with `exitCode`, or by `signalNumber` when that is not 0.
pid_t childEndingWith(int exitCode, int signalNumber)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (signalNumber != 0) {
            signal(signalNumber, SIG_DFL);
            kill(getpid(), signalNumber);
        }
        _exit(exitCode);
    }
    return pid;
}

// A child that waits for signals until one ends it; with `ignoreTerm` SIGTERM
// does not.
pid_t waitingChild(bool ignoreTerm)
{
    return test::forkSignalledChild([](bool ignore) { signal(SIGTERM, ignore ? SIG_IGN : SIG_DFL); }, ignoreTerm);
}

bool gone(pid_t pid)
{
    // A zombie still answers; only a reaped child is gone.
    return kill(pid, 0) != 0 && errno == ESRCH;
}

class ChildReaperTest : public ::testing::Test {
protected:
    void SetUp() override { cancellation::reset(); }
    void TearDown() override
    {
        cancellation::reset();
        ChildReaper::stopGraceMs = savedGrace;
    }

    const int savedGrace = ChildReaper::stopGraceMs;
};

struct EndCase {
    int exitCode;
    int signalNumber;
    bool signalled;
    int number;
    int code; // exitCode()
};

TEST_F(ChildReaperTest, EndsAreClassified)
{
    const EndCase cases[] = {
        {0, 0, false, 0, 0},           {3, 0, false, 3, 3},       {127, 0, false, 127, 127},
        {255, 0, false, 255, 255},     {0, SIGKILL, true, 9, 127}, {0, SIGTERM, true, 15, 127},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE("exit " + std::to_string(c.exitCode) + ", signal " + std::to_string(c.signalNumber));
        const pid_t pid = childEndingWith(c.exitCode, c.signalNumber);
        ASSERT_GT(pid, 0);
        ChildReaper reaper(pid);
        const ChildEnd end = reaper.wait();
        EXPECT_EQ(c.signalled, end.signalled);
        EXPECT_EQ(c.number, end.number);
        EXPECT_EQ(c.code, end.exitCode());
        EXPECT_TRUE(gone(pid));
        // Reaped once: later calls give the same end without waiting again.
        EXPECT_TRUE(reaper.poll());
        EXPECT_EQ(end.status, reaper.wait().status);
    }
}

TEST_F(ChildReaperTest, ChildThatIsNotOursCountsAsNotRun)
{
    test::LogCapture log(1);
    ChildReaper reaper(getppid());
    EXPECT_EQ(127, reaper.wait().exitCode());
    EXPECT_NE(std::string::npos, log.text().find("Warning: cannot wait for process "));
}

struct StopCase {
    bool ignoreTerm;
    int signalNumber; // what ends the child
    bool killLogged;
};

TEST_F(ChildReaperTest, StopRequestSendsSigtermThenSigkillAfterTheGrace)
{
    ChildReaper::stopGraceMs = 200;
    const StopCase cases[] = {{false, SIGTERM, false}, {true, SIGKILL, true}};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.ignoreTerm ? "ignores SIGTERM" : "ends on SIGTERM");
        cancellation::reset();
        test::LogCapture log(3);
        const pid_t pid = waitingChild(c.ignoreTerm);
        ASSERT_GT(pid, 0);

        ChildReaper reaper(pid, ChildReaper::stopOnRequest);
        EXPECT_FALSE(reaper.poll());
        cancellation::requestStop(0);
        const auto start = std::chrono::steady_clock::now();
        const ChildEnd end = reaper.wait();
        const double took = secondsSince(start);

        EXPECT_TRUE(end.signalled);
        EXPECT_EQ(c.signalNumber, end.number);
        EXPECT_TRUE(gone(pid));
        EXPECT_LT(took, 5.0);
        if (c.killLogged) {
            EXPECT_GE(took, 0.2);
        }
        EXPECT_NE(std::string::npos, log.text().find("DEBUG: send SIGTERM to child process"));
        EXPECT_EQ(c.killLogged, log.text().find("send SIGKILL") != std::string::npos);
        EXPECT_FALSE(cancellation::takeRequest()) << "the request was taken once";
    }
}

TEST_F(ChildReaperTest, PackageToolGetsSigintAndIsWaitedForPastTheGrace)
{
    ChildReaper::stopGraceMs = 50;
    test::LogCapture log(3);
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t pid = fork();
    if (pid == 0) {
        // Finishes its step first, as a package tool does on SIGINT.
        signal(SIGINT, SIG_IGN);
        if (write(ready[1], "r", 1) != 1)
            _exit(1);
        usleep(400 * 1000);
        _exit(4);
    }
    ASSERT_GT(pid, 0);
    close(ready[1]);
    // The stop must not come before the child ignores it.
    char word;
    ASSERT_EQ(1, read(ready[0], &word, 1));
    close(ready[0]);
    ChildReaper reaper(pid, ChildReaper::stopPackageTool);
    cancellation::requestStop(SIGINT);
    const auto start = std::chrono::steady_clock::now();
    const ChildEnd end = reaper.wait();

    EXPECT_FALSE(end.signalled);
    EXPECT_EQ(4, end.number);
    EXPECT_GE(secondsSince(start), 0.3);
    EXPECT_NE(std::string::npos, log.text().find("DEBUG: send SIGINT to child process because"));
    EXPECT_EQ(std::string::npos, log.text().find("SIGKILL"));
    EXPECT_EQ(std::string::npos, log.text().find("SIGTERM"));
}

TEST_F(ChildReaperTest, WithoutWatchingAStopRequestIsLeftToOthers)
{
    test::LogCapture log(3);
    cancellation::requestStop(0);
    const pid_t pid = fork();
    if (pid == 0) {
        usleep(100 * 1000);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    EXPECT_EQ(0, ChildReaper(pid).wait().exitCode());
    EXPECT_EQ(std::string::npos, log.text().find("SIGTERM"));
    EXPECT_TRUE(cancellation::takeRequest());
}

} // namespace
