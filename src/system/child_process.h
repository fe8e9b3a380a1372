#ifndef BRIM_SYSTEM_CHILD_PROCESS_H
#define BRIM_SYSTEM_CHILD_PROCESS_H

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <sys/types.h>

#include "progress/child_reaper.h"
#include "system/child_launch.h"
#include "system/followed_output.h"

// One program served from one polling loop in the calling thread: its standard
// input is fed from a stream through a pipe, its standard output and error are
// collected into streams, through pipes or through files that the loop follows.
class ChildProcess {
public:
    typedef std::unique_ptr<ChildProcess> Handle;

    // How the child's standard output and error reach us.
    enum Collection {
        // Pipes: a child that writes after we have gone ends with SIGPIPE.
        throughPipes,
        // Private files that the loop reads as they grow (followed_output.h),
        // one for both when output and error go to one stream, in the order
        // written: the child's writes never depend on our life, so a package
        // tool finishes its transaction when the installer is killed.
        throughFiles
    };

    // A shell command ("/bin/sh -c", LC_ALL=C and LANG=C). Returns once the child
    // has been forked. The streams are not owned and must outlive the handle.
    static Handle start(const std::string& command, std::istream& input, std::ostream& output,
                        std::ostream& errorOutput, Collection collection = throughPipes);
    // The launch of a shell command as `start` makes it, with `environment`;
    // logs the command (credentials masked) at level 3.
    static ChildLaunch shellLaunch(const std::string& command, ChildLaunch::Environment environment);
    // A program as `launch` describes it; its descriptors become the pipes or
    // files. A launch with its own process group or session is signalled as a
    // group. Throws `error` (errkind::spawn_failed) when the pipes or files
    // cannot be made or no child can be started.
    static Handle start(ChildLaunch launch, std::istream& input, std::ostream& output, std::ostream& errorOutput,
                        Collection collection = throughPipes);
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
    // Feeds and collects until the child has ended (files: and everything it
    // wrote there has been read); returns its raw wait status. With `echo` every
    // byte fed or collected is copied to descriptor 2 as well.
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
    // Reads what the files got since the last look; true when there was any.
    bool followFiles(bool echo);
    void drainAfterEnd(bool echo);
    int reaped();

    Ends inputPipe_;
    Ends outputPipe_;
    Ends errorPipe_;
    // Set instead of the output pipes when collecting through files; the
    // error file only when errors go to a stream of their own.
    std::unique_ptr<FollowedOutput> outputFile_;
    std::unique_ptr<FollowedOutput> errorFile_;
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
