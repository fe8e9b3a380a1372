#ifndef BRIM_TESTS_SUPPORT_KILLED_PARENT_H
#define BRIM_TESTS_SUPPORT_KILLED_PARENT_H

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/process_group.h"

namespace test {

// What became of a command whose parent was killed while it ran.
struct OrphanedRun {
    bool started = false; // `started` held in time, and the parent was killed then
    bool grouped = false; // a child of the parent led a process group then
    bool ended = false;   // nothing of that group was left in time afterwards
};

// Kills, with SIGKILL, the process that started a command and follows it (an
// installer) while the command runs, and watches what the command does alone.
//
// Forks a watcher, which forks the parent to run `parent` (it starts the command,
// e.g. through runCommand, and is to follow it) and kills it as soon as
// `started` holds (both wait up to `seconds`); then it waits up to `seconds` until
// nothing is left of the process group that a child of the parent led (the
// command's). The watcher takes in the orphans meanwhile (a subreaper) and at its
// end kills whatever of them is still there (a command that outlived the wait, a
// server the parent detached), so nothing of the run is left. `parent` and
// `started` run in forked processes: what they change stays there. The parent
// runs with SIGPIPE's default action, as the installer does.
inline OrphanedRun killParentMidRun(const std::function<void()>& parent, const std::function<bool()>& started,
                                    double seconds = 60)
{
    int reply[2];
    if (::pipe(reply) != 0)
        return OrphanedRun();
    const pid_t watcher = ::fork();
    if (watcher == 0) {
        ::close(reply[0]);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        OrphanedRun run;
        const pid_t killed = ::fork();
        if (killed == 0) {
            // As in the installer, whatever an earlier test of this process
            // set: a command started with SIGPIPE ignored would never meet it.
            ::signal(SIGPIPE, SIG_DFL);
            parent();
            ::_exit(0);
        }
        const auto within = [seconds](const std::function<bool()>& holds) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            for (;;) {
                // Takes in the orphans that ended meanwhile.
                while (::waitpid(-1, nullptr, WNOHANG) > 0) {
                }
                if (holds())
                    return true;
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        pid_t group = 0;
        run.started = within([&] { return started() || !isRunning(killed); });
        run.started = run.started && started();
        if (run.started) {
            group = childGroupLeaderOf(killed, 0);
            run.grouped = group > 0;
        }
        ::kill(killed, SIGKILL);
        ::waitpid(killed, nullptr, 0);
        if (run.grouped)
            run.ended = within([group] { return liveMembers(group).empty(); });
        // What is still there ends with the watcher; killing a process may
        // hand its own children on to the watcher, so until none is left.
        for (int round = 0; round < 100; ++round) {
            bool any = false;
            for (const ProcessEntry& process : processTable()) {
                if (process.parent == ::getpid()) {
                    ::kill(process.pid, SIGKILL);
                    any = true;
                }
            }
            while (::waitpid(-1, nullptr, WNOHANG) > 0) {
            }
            if (!any)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const bool sent = ::write(reply[1], &run, sizeof run) == static_cast<ssize_t>(sizeof run);
        ::_exit(sent ? 0 : 1);
    }
    ::close(reply[1]);
    OrphanedRun run;
    ssize_t got;
    do {
        got = ::read(reply[0], &run, sizeof run);
    } while (got < 0 && errno == EINTR);
    ::close(reply[0]);
    ::waitpid(watcher, nullptr, 0);
    return got == static_cast<ssize_t>(sizeof run) ? run : OrphanedRun();
}

} // namespace test

#endif
