#ifndef BRIM_SYSTEM_CHILD_PROCESS_H
#define BRIM_SYSTEM_CHILD_PROCESS_H

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <sys/types.h>

#include "progress/child_reaper.h"
#include "system/child_launch.h"

// One program with three pipes, served from one polling loop in the calling
// thread: its standard input is fed from a stream, its standard output and error
// are collected into streams.
class ChildProcess {
public:
    typedef std::unique_ptr<ChildProcess> Handle;

    // A shell command ("/bin/sh -c", LC_ALL=C and LANG=C). Returns once the child
    // has been forked. The streams are not owned and must outlive the handle.
    static Handle start(const std::string& command, std::istream& input, std::ostream& output,
                        std::ostream& errorOutput);
    // The launch of a shell command as `start` makes it, with `environment`;
    // logs the command (credentials masked) at level 3.
    static ChildLaunch shellLaunch(const std::string& command, ChildLaunch::Environment environment);
    // A program as `launch` describes it; its descriptors become the pipes. A
    // launch with its own process group is signalled as a group.
    static Handle start(ChildLaunch launch, std::istream& input, std::ostream& output, std::ostream& errorOutput);
    // Destroys the handle: closes what is still open; neither waits nor signals.
    static void close(Handle& handle);

    // When set, the wait acts on the user's stop requests: SIGTERM, then SIGKILL
    // after the reaper's grace period.
    void setCancellable(bool cancellable);
    // How the wait acts on the user's stop requests (progress/child_reaper.h).
    void setStopMode(ChildReaper::StopMode mode) { stopMode_ = mode; }
    // When positive, a wait that lasts longer kills the child (its whole group,
    // when it leads one) with SIGKILL and then collects it as usual; timedOut()
    // tells afterwards.
    void setTimeLimit(int milliseconds) { timeLimitMs_ = milliseconds; }
    bool timedOut() const { return timedOut_; }
    // 0 when the program started, else the errno of its failed set-up or exec.
    int startError() const { return startError_; }
    // Feeds and collects until the child has ended; returns its raw wait status.
    // With `echo` every byte fed or collected is copied to descriptor 2 as well.
    int wait(bool echo);

    ~ChildProcess();

private:
    struct Ends {
        int read = -1;
        int write = -1;
    };

    ChildProcess(std::istream& input, std::ostream& output, std::ostream& errorOutput);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    static void createPipe(Ends& ends);
    static void closeEnd(int& fd);
    void feedInput(bool echo);
    // Reads one chunk; false once the pipe has ended (it is closed then).
    bool readChunk(int& fd, std::ostream& target, bool echo);
    void drainAfterEnd(bool echo);
    int reaped();

    Ends inputPipe_;
    Ends outputPipe_;
    Ends errorPipe_;
    pid_t pid_;
    // Made by the first wait, when the stop mode is known.
    std::unique_ptr<ChildReaper> reaper_;
    std::istream* input_;
    std::ostream* output_;
    std::ostream* errorOutput_;
    ChildReaper::StopMode stopMode_ = ChildReaper::ignoreStops;
    ChildReaper::Target target_ = ChildReaper::childAlone;
    int timeLimitMs_ = 0;
    bool timedOut_ = false;
    int startError_ = 0;

    // The input chunk being written.
    char inputBuffer_[4096];
    std::size_t inputFill_;
    std::size_t inputPosition_;
};

#endif
