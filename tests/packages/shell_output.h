#ifndef BRIM_TESTS_PACKAGES_SHELL_OUTPUT_H
#define BRIM_TESTS_PACKAGES_SHELL_OUTPUT_H

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace test {

// Standard output of a shell command made by a test from its own paths; a
// command that fails stops the test with its text.
inline std::string shellOutput(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed: " + command);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("command failed: " + command + "\n" + out);
    return out;
}

inline std::vector<std::string> shellLines(const std::string& command)
{
    std::vector<std::string> lines;
    std::istringstream in(shellOutput(command));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace test

#endif
