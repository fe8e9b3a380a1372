#ifndef BRIM_SOURCES_PROGRAM_STREAM_H
#define BRIM_SOURCES_PROGRAM_STREAM_H

#include <cstdio>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include <boost/thread/thread.hpp>

#include "system/pipe.h"
#include "system/system_cmd.h"

// A package tool run with an argument vector, no shell in between, so that no
// word of it (a package name) is ever read as shell syntax. It runs with
// LC_ALL=C and LANG=C; its standard output is read through a stdio stream or
// goes straight into a descriptor the caller opened; its standard error is
// logged at level 0 as it arrives, or discarded.
class ProgramStream {
public:
    enum errors_t { logErrors, discardErrors };

    // Output read through getFile(). A program that cannot be started (no such
    // file, not executable) throws `error` here.
    ProgramStream(const std::vector<std::string>& argv, errors_t errors);
    // Output written to `outputFd`, which stays the caller's; getFile() is null.
    ProgramStream(const std::vector<std::string>& argv, int outputFd, errors_t errors);
    // Closes the stream and reaps the program when wait() did not; never throws.
    ~ProgramStream();

    FILE* getFile() const { return file_; }
    // Closes the stream and waits for the program, once; later calls give the
    // same answer. The exit code, or 127 when a signal ended the program.
    int wait();
    // wait(), and a non-zero code throws "quillmate: Error in execution of ".
    void finish();

private:
    ProgramStream(const ProgramStream&) = delete;
    ProgramStream& operator=(const ProgramStream&) = delete;

    void start(int outputFd, errors_t errors);
    void stopLogger();

    std::vector<std::string> argv_;
    FILE* file_;
    pid_t pid_;
    int code_;
    Pipe stopPipe_;
    std::unique_ptr<SystemCmd::StderrLogger> logger_;
    std::unique_ptr<boost::thread> loggerThread_;
    int errorFd_;
};

// Every line of `stream` to its end, each without surrounding white space.
std::vector<std::string> readTrimmedLines(FILE* stream);

#endif
