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
// and sends the child SIGTERM; a child still there stopGraceMs later gets
// SIGKILL. Not watching, stop requests are left for others to take.
//
// An object belongs to one thread; it never throws.
class ChildReaper {
public:
    enum StopMode { ignoreStops, stopOnRequest };

    // How long a child may take to end after the SIGTERM of a stop request.
    // Process-wide; tests shorten it while no child is being reaped.
    static int stopGraceMs;

    explicit ChildReaper(pid_t pid, StopMode mode = ignoreStops);

    // Acts on a stop request and collects the child if it has ended, without
    // blocking; true once the child has been reaped.
    bool poll();
    // Blocks until the child has been reaped; later calls give the same end.
    ChildEnd wait();

    bool reaped() const { return pid_ < 0; }
    const ChildEnd& end() const { return end_; }

private:
    // False once the reaper has nothing left to watch for but the child's end.
    bool watchStops();
    void collect(int status);
    void waitFailed(int why);

    pid_t pid_;
    StopMode mode_;
    bool termSent_;
    bool killSent_;
    std::chrono::steady_clock::time_point termSentAt_;
    ChildEnd end_;
};

#endif
