#include "system/child_guard.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/lock.h"
#include "progress/child_reaper.h"

namespace {

// Sent by the kernel when the installer's forking thread ends; blocked and
// waited for, so no handler ever runs for it.
const int installerGone = SIGUSR2;
// A stop's signals to the group are for the command; the guard follows its end.
const int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
const int stopSignalCount = sizeof stopSignals / sizeof stopSignals[0];

long long nowMs()
{
    timespec now = {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void closeRange(unsigned first, unsigned last, int highest)
{
    if (first > last || ::close_range(first, last, 0) == 0)
        return;
    // A kernel without close_range: one by one, as far as any can be open.
    for (unsigned fd = first; fd <= last && fd <= static_cast<unsigned>(highest); ++fd)
        ::close(static_cast<int>(fd));
}

// The guard keeps nothing of the installer's open but the lock its shared lock
// lives on: no pipe of another command may wait for the guard's end, and the
// command's own output ends when the command's processes close it.
void closeAllBut(int keep, int highest)
{
    if (keep < 0) {
        closeRange(0, ~0U, highest);
        return;
    }
    if (keep > 0)
        closeRange(0, static_cast<unsigned>(keep) - 1, highest);
    closeRange(static_cast<unsigned>(keep) + 1, ~0U, highest);
}

void noteSuccess(const ChildGuardPlan& plan, int status)
{
    if (plan.note && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        appendRunRecordNote(*plan.note);
}

// Ends the guard as `status` says the command ended.
[[noreturn]] void endAs(const ChildGuardPlan& plan, int status)
{
    noteSuccess(plan, status);
    if (WIFEXITED(status))
        ::_exit(WEXITSTATUS(status));
    const int number = WTERMSIG(status);
    // The command's core dump, if any, is the command's: none of the guard.
    const rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(number, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), number);
    ::_exit(128 + number);
}

// The installer is gone: the group gets what a stop would send it, SIGTERM,
// the command the grace to end, and then whatever is left of the group,
// the guard included, SIGKILL.
[[noreturn]] void endWithInstaller(const ChildGuardPlan& plan, pid_t command)
{
    ::kill(-::getpid(), SIGTERM);
    sigset_t childEnd;
    sigemptyset(&childEnd);
    sigaddset(&childEnd, SIGCHLD);
    const long long deadline = nowMs() + plan.graceMs;
    for (;;) {
        int status = 0;
        if (::waitpid(command, &status, WNOHANG) == command) {
            // Ended in the grace: done or not by its own status.
            noteSuccess(plan, status);
            break;
        }
        const long long left = deadline - nowMs();
        if (left <= 0)
            break;
        const timespec wait = {static_cast<time_t>(left / 1000), static_cast<long>(left % 1000) * 1000000};
        ::sigtimedwait(&childEnd, nullptr, &wait);
    }
    ::kill(-::getpid(), SIGKILL);
    ::_exit(128 + SIGKILL);
}

} // namespace

ChildGuardPlan planChildGuard()
{
    ChildGuardPlan plan;
    plan.installer = ::getpid();
    plan.lockDescriptor = Lock::descriptor();
    plan.graceMs = ChildReaper::stopGraceMs;
    const long highest = ::sysconf(_SC_OPEN_MAX);
    plan.highestDescriptor = highest > 0 && highest < 65536 ? static_cast<int>(highest) : 65536;
    return plan;
}

int enterChildGuard(const ChildGuardPlan& plan)
{
    sigset_t waited;
    sigemptyset(&waited);
    sigaddset(&waited, SIGCHLD);
    sigaddset(&waited, installerGone);
    sigset_t savedMask;
    ::sigprocmask(SIG_BLOCK, &waited, &savedMask);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction savedStops[stopSignalCount];
    for (int i = 0; i < stopSignalCount; ++i)
        ::sigaction(stopSignals[i], &ignore, &savedStops[i]);

    if (plan.lockDescriptor >= 0) {
        struct flock shared = {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        shared.l_start = Lock::commandRunsByte;
        shared.l_len = 1;
        // Without it the next run only does not wait for this command.
        ::fcntl(plan.lockDescriptor, F_SETLK, &shared);
    }
    ::prctl(PR_SET_PDEATHSIG, installerGone);
    // Gone before the watch began: the command is not started at all.
    if (::getppid() != plan.installer)
        ::_exit(1);

    const pid_t command = ::fork();
    if (command < 0)
        return -1;
    if (command == 0) {
        // The death signal is not inherited by fork.
        for (int i = 0; i < stopSignalCount; ++i)
            ::sigaction(stopSignals[i], &savedStops[i], nullptr);
        ::sigprocmask(SIG_SETMASK, &savedMask, nullptr);
        return 0;
    }

    closeAllBut(plan.lockDescriptor, plan.highestDescriptor);
    for (;;) {
        siginfo_t info;
        const int number = ::sigwaitinfo(&waited, &info);
        if (number == SIGCHLD) {
            int status = 0;
            if (::waitpid(command, &status, WNOHANG) == command)
                endAs(plan, status);
        } else if (number == installerGone && ::getppid() != plan.installer) {
            endWithInstaller(plan, command);
        }
    }
}
