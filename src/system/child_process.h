#ifndef BRIM_SYSTEM_CHILD_PROCESS_H
#define BRIM_SYSTEM_CHILD_PROCESS_H

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <sys/types.h>

// One shell command ("/bin/sh -c", LC_ALL=C and LANG=C) with three pipes, served
// from one polling loop in the calling thread: its standard input is fed from a
// stream, its standard output and error are collected into streams.
class ChildProcess {
public:
    typedef std::unique_ptr<ChildProcess> Handle;

    // Returns once the child has been forked. The streams are not owned and must
    // outlive the handle.
    static Handle start(const std::string& command, std::istream& input, std::ostream& output,
                        std::ostream& errorOutput);
    // Destroys the handle: closes what is still open; neither waits nor signals.
    static void close(Handle& handle);

    // When set, the wait sends SIGTERM once for each stop request the user makes.
    void setCancellable(bool cancellable);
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
    int reaped(int status);
    int waitFailed(int why);

    Ends inputPipe_;
    Ends outputPipe_;
    Ends errorPipe_;
    pid_t pid_;
    std::istream* input_;
    std::ostream* output_;
    std::ostream* errorOutput_;
    bool cancellable_;

    // The input chunk being written and the status once the child was reaped.
    char inputBuffer_[4096];
    std::size_t inputFill_;
    std::size_t inputPosition_;
    int status_;
};

#endif
