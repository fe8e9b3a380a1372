// A command in a process group of its own runs under a guard that ends as the
// command does and ends the group with the process that started it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/lock.h"
#include "common/run_record.h"
#include "common/run_record_note.h"
#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "support/process_group.h"
#include "support/temp_dir.h"
#include "system/child_launch.h"
#include "system/package_tool_note.h"
#include "system/pipe.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ChildLaunch grouped(const std::string& command)
{
    ChildLaunch launch = ChildLaunch::shell(command);
    launch.ownProcessGroup = true;
    return launch;
}

bool becomes(const std::function<bool()>& holds, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (!holds()) {
        if (secondsSince(start) > seconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// The shell's own end, read by the installer as the child's: what the same
// command gives unguarded (the oracle) comes through the guard unchanged.
TEST(ChildGuard, TheCommandsEndComesThroughUnchanged)
{
    const char* const commands[] = {
        "exit 0", "exit 3", "exit 255", "kill -TERM $$", "kill -KILL $$", "kill -HUP $$", "kill -INT $$",
        "kill -USR1 $$", "kill -USR2 $$",
    };
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        const ChildEnd unguarded = ChildReaper(startChild(ChildLaunch::shell(command))).wait();
        test::TempDir dir;
        const std::string parent = dir.file("parent");
        const pid_t pid = startChild(grouped(std::string("echo $PPID > ") + parent + "; " + command));
        const ChildEnd guarded = ChildReaper(pid, ChildReaper::ignoreStops, ChildReaper::wholeGroup).wait();
        EXPECT_EQ(unguarded.signalled, guarded.signalled);
        EXPECT_EQ(unguarded.number, guarded.number);
        // The shell ran under the guard, not as the child itself.
        EXPECT_EQ(std::to_string(pid) + "\n", test::TempDir::readFile(parent));
    }
}

// A stop's SIGTERM to the group ends the command and what it started; the
// guard ends as its command did.
TEST(ChildGuard, AStopStillEndsTheWholeGroup)
{
    cancellation::reset();
    test::TempDir dir;
    const std::string ready = dir.file("ready");
    const pid_t pid = startChild(grouped("sleep 30 & touch " + ready + "; sleep 30"));
    ChildReaper reaper(pid, ChildReaper::stopOnRequest, ChildReaper::wholeGroup);
    ASSERT_TRUE(becomes([&] { return exists(ready); }, 10));
    EXPECT_GE(test::liveMembers(pid).size(), 3u) << "the guard, the shell and its sleeps";
    cancellation::requestStop(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    const ChildEnd end = reaper.wait();
    cancellation::reset();
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_TRUE(end.signalled);
    EXPECT_EQ(SIGTERM, end.number);
    EXPECT_EQ(std::vector<pid_t>(), test::liveMembers(pid));
}

// The guard keeps no descriptor of the process that started it: a pipe of
// another command, close-on-exec there, ends when that command's ends close.
TEST(ChildGuard, TheGuardHoldsNoDescriptorOfTheStarter)
{
    Pipe other;
    const pid_t pid = startChild(grouped("sleep 5"));
    other.closeIn();
    const auto start = std::chrono::steady_clock::now();
    char byte;
    EXPECT_EQ(0, ::read(other.out(), &byte, 1));
    EXPECT_LT(secondsSince(start), 2.0);
    ::kill(-pid, SIGKILL);
    ChildReaper(pid).wait();
}

struct KilledStarterCase {
    const char* what;
    bool ownSession;   // a package tool's launch
    bool ignoresTerm;  // the command and its child ignore SIGTERM
    bool groupEnds;    // nothing of the group is left after the starter's death
    double atLeast;    // ... within these seconds
    double atMost;
};

// The process that started the command (the installer) is killed with SIGKILL
// while the command and a background child of it run. A guarded group is
// ended: SIGTERM, then SIGKILL after the grace when the command ignores it; the
// lock file's byte "a command of a run still runs" is held until then, and
// the next run's wait for it returns then. A package tool's session is left
// to finish.
TEST(ChildGuard, TheGroupEndsWhenTheStarterIsKilled)
{
    const KilledStarterCase cases[] = {
        {"ordinary command", false, false, true, 0, 0.8},
        {"ordinary command that ignores SIGTERM", false, true, true, 1.0, 2.5},
        {"package tool", true, false, false, 0, 0},
    };
    for (const KilledStarterCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string savedLockFile = Lock::fileName;
        Lock::fileName = dir.file("installer.lock");
        Lock::openFile();
        const int savedGrace = ChildReaper::stopGraceMs;
        ChildReaper::stopGraceMs = 1000;
        const std::string started = dir.file("started");
        const std::string done = dir.file("done");
        // A package tool outlives the window in which a guarded group must
        // end, however late the kill comes.
        const std::string lasts = c.ownSession ? "6" : "3";
        const std::string command = std::string(c.ignoresTerm ? "trap '' TERM; " : "") + "(sleep " + lasts +
                                    "; touch " + done + ".child) & touch " + started + "; sleep " + lasts +
                                    "; touch " + done;

        const pid_t starter = ::fork();
        if (starter == 0) {
            ChildLaunch launch = grouped(command);
            launch.ownSession = c.ownSession;
            const pid_t pid = startChild(launch);
            ChildReaper(pid, ChildReaper::ignoreStops, ChildReaper::wholeGroup).wait();
            ::_exit(0);
        }
        ChildReaper::stopGraceMs = savedGrace;
        const pid_t group = test::childGroupLeaderOf(starter, 10);
        ASSERT_GT(group, 0);
        ASSERT_TRUE(becomes([&] { return exists(started); }, 10));
        EXPECT_EQ(!c.ownSession, Lock::commandsRun());

        ::kill(starter, SIGKILL);
        ::waitpid(starter, nullptr, 0);
        const auto killed = std::chrono::steady_clock::now();
        Lock::awaitCommands();
        const double lockFreeAfter = secondsSince(killed);
        const bool ended = becomes([&] { return test::liveMembers(group).empty(); }, 2.5);
        const double endedAfter = secondsSince(killed);

        EXPECT_EQ(c.groupEnds, ended);
        if (c.groupEnds) {
            EXPECT_GE(lockFreeAfter, c.atLeast);
            EXPECT_LE(lockFreeAfter, endedAfter);
            EXPECT_LT(endedAfter, c.atMost);
        }
        // A package tool finishes; a guarded command and its child never do.
        ASSERT_TRUE(becomes([&] { return test::liveMembers(group).empty(); }, 10));
        EXPECT_EQ(c.ownSession, exists(done));
        EXPECT_EQ(c.ownSession, exists(done + ".child"));

        Lock::closeFile();
        Lock::fileName = savedLockFile;
    }
}

// Points the lock file and the run record into a directory of the test's own.
class GuardedStarter : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLockFile = Lock::fileName;
        Lock::fileName = dir.file("installer.lock");
        Lock::openFile();
        savedRecordDirectory = runrecord::directory();
        runrecord::directory() = dir.file("state");
        savedGrace = ChildReaper::stopGraceMs;
    }
    void TearDown() override
    {
        ChildReaper::stopGraceMs = savedGrace;
        runrecord::directory() = savedRecordDirectory;
        Lock::closeFile();
        Lock::fileName = savedLockFile;
    }

    // Forks a starter that runs `launch` and waits for it; once `started`
    // stands, kills the starter with SIGKILL when `kill` is set, and returns
    // the command's group (0 when it never started).
    pid_t startAndMaybeKill(const ChildLaunch& launch, const std::string& started, bool kill)
    {
        const pid_t starter = ::fork();
        if (starter == 0) {
            const pid_t pid = startChild(launch);
            ChildReaper(pid, ChildReaper::ignoreStops, ChildReaper::wholeGroup).wait();
            ::_exit(0);
        }
        const pid_t group = test::childGroupLeaderOf(starter, 10);
        if (group <= 0 || !becomes([&] { return exists(started); }, 10)) {
            ::kill(starter, SIGKILL);
            ::waitpid(starter, nullptr, 0);
            return 0;
        }
        if (kill)
            ::kill(starter, SIGKILL);
        ::waitpid(starter, nullptr, 0);
        return group;
    }

    test::TempDir dir;
    std::string savedLockFile;
    std::string savedRecordDirectory;
    int savedGrace = 0;
};

// A package tool is left to finish when the installer dies, and the next run
// waits for it by its note: not for a daemon that one of its scripts left, nor
// for a later process that got the same id.
TEST_F(GuardedStarter, APackageToolKeepsTheNextRunWaitingUntilItEnds)
{
    const std::string started = dir.file("started");
    const std::string done = dir.file("done");
    packagetool::notePath() = dir.file("package-tool");
    ChildLaunch launch = grouped("(sleep 8; touch " + done + ".daemon) & touch " + started + "; sleep 2; touch " + done);
    launch.ownSession = true;
    const pid_t group = startAndMaybeKill(launch, started, true);
    ASSERT_GT(group, 0);
    EXPECT_FALSE(Lock::commandsRun());
    EXPECT_TRUE(packagetool::earlierToolRuns());

    const auto killed = std::chrono::steady_clock::now();
    packagetool::awaitEarlierTool();
    const double waited = secondsSince(killed);
    // A live process with another start time is not the tool.
    std::ofstream(packagetool::notePath()) << ::getpid() << " 1\n";
    EXPECT_FALSE(packagetool::earlierToolRuns());
    packagetool::notePath().clear();

    EXPECT_TRUE(exists(done)) << "the wait ended before the tool";
    EXPECT_FALSE(exists(done + ".daemon")) << "the daemon held the wait";
    EXPECT_LT(waited, 6.0);
    ::kill(-group, SIGKILL);
    EXPECT_TRUE(becomes([&] { return test::liveMembers(group).empty(); }, 5));
}

// An action that ends while its installer dies is judged by its own end: its
// guard appends the action's line to the run record when it ends with 0, and
// the next run's wait returns only after that.
TEST_F(GuardedStarter, ACommandThatEndsWellIsRecordedDoneEvenWhenTheStarterDies)
{
    struct Case {
        const char* what;
        std::string command;
        bool killStarter;
        bool recorded;
    };
    const std::string started = dir.file("started");
    const std::string begin = "trap '' TERM; touch " + started + "; ";
    const Case cases[] = {
        {"ends with 0 in the grace", begin + "sleep 1; exit 0", true, true},
        {"ends with 3 in the grace", begin + "sleep 1; exit 3", true, false},
        {"outlasts the grace", begin + "sleep 6; exit 0", true, false},
        // They last a moment, so that the test finds their group before they end.
        {"ends with 0, the starter lives", begin + "sleep 0.5; exit 0", false, true},
        {"killed by a signal, the starter lives", begin + "sleep 0.5; kill -KILL $$", false, false},
    };
    const std::string step = "post plumwick/web #0123456789ab";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(started.c_str());
        RunRecord record;
        record.products.push_back({"plumwick", "plumwick-2.0", {"web"}, {}, {}, {"packages"}});
        std::string why;
        ASSERT_TRUE(runrecord::write(record, why)) << why;
        ChildReaper::stopGraceMs = 2500;
        ChildLaunch launch = grouped(c.command);
        launch.successNote = runrecord::doneNote("plumwick", step);
        ASSERT_GT(startAndMaybeKill(launch, started, c.killStarter), 0);
        Lock::awaitCommands();

        RunRecord read;
        ASSERT_TRUE(runrecord::read(read, why)) << why;
        ASSERT_EQ(1u, read.products.size());
        const std::vector<std::string> expected =
            c.recorded ? std::vector<std::string>{"packages", step} : std::vector<std::string>{"packages"};
        EXPECT_EQ(expected, read.products[0].done);
    }
}

} // namespace
