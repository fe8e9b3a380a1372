#ifndef BRIM_SYSTEM_POPEN_READER_H
#define BRIM_SYSTEM_POPEN_READER_H

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

// The standard output of a short shell command ("/bin/sh -c"), with the
// program's own environment; standard error goes where ours goes. The exit
// status is checked when the reader is closed.
class PopenReader {
public:
    PopenReader(const std::string& command, bool noCheck);
    // Closes the stream and reaps the command. Throws for a failed command
    // (unless noCheck), but only when no other exception is leaving.
    ~PopenReader() noexcept(false);

    FILE* getFile() const { return stream; }

private:
    PopenReader(const PopenReader&) = delete;
    PopenReader& operator=(const PopenReader&) = delete;

    FILE* stream;
    pid_t pid;
    std::string command;
    bool noCheck;
    int uncaught;
};

// All output lines of "command arguments" (just the command when the arguments
// are empty), each trimmed; a line longer than 4095 bytes comes in pieces. A
// command that does not exit 0 raises an error.
std::vector<std::string> getCommandOutput(const std::string& command, const std::string& arguments);

// The first output line; a command that prints nothing raises err_empty_output.
std::string getCommandOutputNonEmpty(const std::string& command, const std::string& arguments);

#endif
