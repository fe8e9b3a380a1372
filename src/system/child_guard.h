#ifndef BRIM_SYSTEM_CHILD_GUARD_H
#define BRIM_SYSTEM_CHILD_GUARD_H

#include <sys/types.h>

#include "common/run_record_note.h"

// The guard of a command that runs in a process group of its own (an install
// action, a micro-update's command): the forked child that leads the group
// stays as the guard, and the command runs as its child in the same group, so
// that it does not outlive the installer unnoticed.
//
// The guard mirrors the command's end as its own (the same exit code, or the
// same terminating signal), so that the installer reaps it as if it were the
// command. It ignores SIGTERM, SIGINT and SIGHUP itself: a stop's signals to
// the group end the command, and then the guard with the same signal. When the
// installer dies (any way, SIGKILL too) it sends SIGTERM to the whole group,
// waits up to the grace for the command, then SIGKILL to the group, itself
// included. Meanwhile it holds a shared lock on the lock file's
// Lock::commandRunsByte, which the next run waits for before it changes
// anything.
//
// A command that ends with 0 has its note, when given, appended to the run
// record (common/run_record_note.h) before the guard ends, whether the
// installer is still there or not: an action that ends while the installer
// dies is then known as done.
//
// The installer's death is seen through PR_SET_PDEATHSIG, which the kernel
// sends when the *thread* that forked the guard ends: the thread that starts
// such a command must wait for it (ChildProcess does), and a signal whose
// sender is still there is ignored. Daemons that leave the group (setsid) and
// what the command leaves in its group after it ended are not the guard's.

// What the guard needs, gathered in the parent before the fork.
struct ChildGuardPlan {
    pid_t installer = 0;     // the process that starts the command
    int lockDescriptor = -1; // the lock file's descriptor, or -1: no lock
    int graceMs = 0;         // how long the command has after the SIGTERM
    int highestDescriptor = 0;
    // Appended when the command ends with 0; null or empty: none. Must
    // outlive the fork (it is read in the child).
    const RunRecordNote* note = nullptr;
};

// In the parent, before the fork: the plan from this process, its lock file
// and ChildReaper::stopGraceMs.
ChildGuardPlan planChildGuard();

// In the forked child that already leads the group, with only async-signal-safe
// calls. Returns 0 in the command's process (the grandchild), whose signal mask
// and dispositions are again those the child had on entry, for it to exec the
// command. In the guard it never returns, unless the command's process cannot
// be made: then -1, errno set.
int enterChildGuard(const ChildGuardPlan& plan);

#endif
