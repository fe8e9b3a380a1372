#ifndef BRIM_PROGRESS_CHILD_REAPER_H
#define BRIM_PROGRESS_CHILD_REAPER_H

#include <chrono>
#include <sys/types.h>

// How a reaped child ended, read from its raw wait status.
struct ChildEnd {
    int status = 0;         // the raw wait status
    bool signalled = false; // a signal ended the child
    int number = 0;         // the signal number when signalled, else the exit code

    // The exit code; 127, "did not run", for a child that a signal ended.
    int exitCode() const { return signalled ? 127 : number; }
};

// The one reading of a raw wait status.
ChildEnd classifyWaitStatus(int status);

// Waits for one child of this process and collects it, exactly once; every
// child the program starts is reaped through here. A wait that fails (the child
// is not ours, or was collected elsewhere) is logged as a warning and counts as
// exit code 127.
//
// Watching for stops, a user's stop request (progress/cancellation.h) is taken
// and sent on as the mode says. Not watching, stop requests are left for others
// to take. A child that leads a process group of its own (`wholeGroup`) is
// signalled as a group, and once a stop has been sent the reaper is done only
// when every process of that group has ended, so a stopped command leaves
// nothing behind; without a stop, what the command left running in the
// background is its own affair.
//
// An object belongs to one thread; it never throws.
class ChildReaper {
public:
    enum StopMode {
        ignoreStops,
        // An ordinary command: SIGTERM, then SIGKILL for whatever is still
        // there stopGraceMs later.
        stopOnRequest,
        // A package tool (apt-get, dpkg, rpm, ...), which a kill in
        // mid-transaction leaves with a half-written database: SIGINT, a
        // terminal's Ctrl-C, on which apt-get lets dpkg finish, rpm finishes
        // its transaction and dpkg undoes a maintainer script it interrupts
        // (SIGTERM would end them half-way); then it is waited for however long
        // it takes, never killed. What the tool leaves running in its group
        // after it ended gets SIGKILL stopGraceMs later.
        stopPackageTool,
        // A package manager over rpm (zypper, yum, up2date-nox): SIGTERM to the
        // child alone, on which it finishes its rpm transaction; its group is
        // left alone, as a signal there would end rpm's scriptlets half-way.
        // Then as stopPackageTool: waited for, never killed, and what it leaves
        // running in its group after it ended gets SIGKILL stopGraceMs later.
        stopRpmTool
    };
    enum Target { childAlone, wholeGroup };

    // How long a child may take to end after the SIGTERM of a stop request.
    // Process-wide; tests shorten it while no child is being reaped.
    static int stopGraceMs;

    explicit ChildReaper(pid_t pid, StopMode mode = ignoreStops, Target target = childAlone);

    // Acts on a stop request and collects the child if it has ended, without
    // blocking; true once the child has been reaped (and, after a stop, its
    // group has ended).
    bool poll();
    // Blocks until the child has been reaped; later calls give the same end.
    ChildEnd wait();
    // Sends what a stop request would send, if nothing was sent yet, and waits
    // as after a stop: for a child the caller can no longer serve.
    ChildEnd stopAndWait();

    bool reaped() const { return done_; }
    const ChildEnd& end() const { return end_; }

private:
    void sendStop(const char* why);
    void watchStops();
    // True while processes of the child's group are still there after a stop;
    // collects those that became our children.
    bool groupLingers();
    void collect(int status);
    void waitFailed(int why);
    void send(int number);

    pid_t pid_;
    StopMode mode_;
    Target target_;
    bool collected_;
    bool done_;
    bool stopSent_;
    bool killSent_;
    std::chrono::steady_clock::time_point stopSentAt_;
    std::chrono::steady_clock::time_point collectedAt_;
    ChildEnd end_;
};

#endif
