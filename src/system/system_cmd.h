#ifndef BRIM_SYSTEM_SYSTEM_CMD_H
#define BRIM_SYSTEM_SYSTEM_CMD_H

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>

#include <boost/thread/thread.hpp>

#include "system/pipe.h"

// A shell command ("/bin/sh -c", LC_ALL=C and LANG=C) joined to its creator by a
// stdio stream in one direction: its standard output in read mode, its standard
// input in write mode. Its standard error goes to the log at level 0 through a
// logger thread. The object's life is the command's: the destructor closes the
// stream, waits for the child and, when asked to, raises a non-zero status.
class SystemCmd {
public:
    enum open_mode_t { mode_read = 0, mode_write = 1 };

    // The destructor's pause between closing the stream and waiting; tests
    // shorten it.
    static int closePauseMs;

    // Logs what arrives on `fd` until it ends or `stopFd` (a pipe's read end)
    // signals that nobody waits for the rest any more.
    class StderrLogger {
    public:
        // How long a logger may go on once its command has ended: a background
        // process of the command may hold standard error for good. Process-wide;
        // tests shorten it.
        static int graceMs;

        StderrLogger(int fd, int stopFd);
        void operator()() const;

        // Joins `thread`, which runs a logger reading until `stopPipe` signals;
        // a logger still running graceMs after the call has `lateLine` logged at
        // level 3 and is stopped by closing the write end of `stopPipe`.
        static void join(boost::thread& thread, Pipe& stopPipe, const std::string& lateLine);

    private:
        int fd;
        int stopFd;
    };

    // Any mode other than mode_read writes.
    SystemCmd(const std::string& command, open_mode_t mode, bool check_status);
    // Throws only with check_status and only when no other exception is leaving.
    virtual ~SystemCmd() noexcept(false);

    FILE* getFile() const { return file; }
    // The exit code, or 127 when a signal ended the child; waits once.
    int wait();

private:
    SystemCmd(const SystemCmd&) = delete;
    SystemCmd& operator=(const SystemCmd&) = delete;

    void abandonChild();

    std::string command;
    FILE* file;
    bool check_status;
    pid_t pid;
    int status;
    Pipe stream_pipe;
    Pipe stderr_pipe;
    // Closing its write end ends the logger when descendants of the command keep
    // standard error open.
    Pipe stop_pipe;
    std::unique_ptr<StderrLogger> logger;
    std::unique_ptr<boost::thread> logger_thread;
    int uncaught;
};

#endif
