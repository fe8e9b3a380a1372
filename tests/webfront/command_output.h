#ifndef BRIM_TESTS_WEBFRONT_COMMAND_OUTPUT_H
#define BRIM_TESTS_WEBFRONT_COMMAND_OUTPUT_H

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace test {

// What a shell command made by a test printed, and how it ended.
struct CommandOutput {
    std::string text;
    int exitCode = -1;
};

inline CommandOutput commandOutput(const std::string& command)
{
    CommandOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status != -1 && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace test

#endif
