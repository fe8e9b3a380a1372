#ifndef BRIM_SYSTEM_CHILD_LAUNCH_H
#define BRIM_SYSTEM_CHILD_LAUNCH_H

#include <string>
#include <sys/types.h>
#include <vector>

#include "common/run_record_note.h"

// One program to start as a child: an argument vector, never a command line, so
// no word is read as shell syntax unless the program is the shell itself. Every
// program the installer runs is started from one of these by startChild and
// reaped by ChildReaper (progress/child_reaper.h).
struct ChildLaunch {
    enum Environment {
        inheritEnvironment, // the program's environment unchanged
        cLocale,            // the program's environment with LC_ALL=C and LANG=C
        cLocaleNoSecrets    // as cLocale, less what secretFreeEnvironment leaves out
    };

    // What the child writes to its standard error when it cannot start: `before`,
    // the system's text for the error, `after`.
    struct FailureLine {
        std::string before;
        std::string after;
    };

    // `argv[0]` is the program, looked up on PATH unless it holds a '/'.
    explicit ChildLaunch(const std::vector<std::string>& argv);
    // "/bin/sh" "-c" `command`, the shell calling itself `argv0`.
    static ChildLaunch shell(const std::string& command, const char* argv0 = "sh");

    std::string program;
    std::vector<std::string> argv;
    Environment environment = inheritEnvironment;
    // The child's working directory when not empty.
    std::string directory;
    // The descriptors that become the child's 0, 1 and 2; -1 leaves ours.
    int input = -1;
    int output = -1;
    int errorOutput = -1;
    // A descriptor above 2 that the program keeps at its number (a checked
    // script that its interpreter opens as /dev/fd/N); -1: none. Every other
    // descriptor above 2 closes at the exec, with or without close-on-exec:
    // one a library or the installer's own parent left open must not reach an
    // action, a package tool or a checker.
    int keptDescriptor = -1;
    // The program runs as a grandchild that nobody waits for; the child leaves
    // as soon as it has started it.
    bool detached = false;
    // The child leads a process group of its own (its id is the child's), so
    // that a stop reaches everything the command starts, not only the shell
    // that runs it. Left off, the child stays in ours and a terminal's Ctrl-C
    // reaches it directly. Unless detached or in a session of its own, the
    // child stays as the guard of the program, which runs as its child in the
    // same group (system/child_guard.h): the child ends as the program does,
    // and when the installer dies, the group is ended with it (SIGTERM, then
    // SIGKILL after ChildReaper::stopGraceMs). So the thread that starts such
    // a child must be the one that waits for it.
    bool ownProcessGroup = false;
    // The child leads a session of its own, and so a process group of its own
    // (as above), without a controlling terminal: no hang-up or job-control
    // signal of the installer's terminal reaches it, also once the installer
    // has gone, and it cannot stop on a read from that terminal. A program
    // that must outlive the installer (a package tool) runs so, unguarded.
    bool ownSession = false;
    // A package tool, left to finish its transaction when the installer is
    // killed: startChild notes it for the next run, which waits for it
    // (system/package_tool_note.h). A launch in a session of its own counts
    // as one whether this is set or not.
    bool packageTool = false;
    // For a guarded program: the run record's line that its guard appends
    // when the program ends with 0, also after the installer's death.
    RunRecordNote successNote;
    // A failed directory change or redirection, and a failed exec; by default
    // "<argv[0]>: " and a line end. The child then ends with failureStatus.
    FailureLine setupFailure;
    FailureLine execFailure;
    int failureStatus = 127;
};

// Starts the child and returns its process id, for ChildReaper; for a detached
// launch that of the child that leaves at once. Returns once the program runs or
// the child has given up: `startError`, when given, is then 0 or the errno of the
// failed set-up or exec. Throws `error` (err_exec_forkfail, or a pipe error) when
// no child can be made; errno then holds the cause. Safe from any thread: the
// child makes only async-signal-safe calls.
pid_t startChild(const ChildLaunch& launch, int* startError = nullptr);

#endif
