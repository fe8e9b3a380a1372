#ifndef BRIM_TESTS_SUPPORT_REQUIRED_PROGRAMS_H
#define BRIM_TESTS_SUPPORT_REQUIRED_PROGRAMS_H

#include <initializer_list>
#include <string>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test {

// The programs of `programs` that no directory of PATH holds as an executable
// file, as "a, b"; empty when every one is there.
inline std::string missingPrograms(std::initializer_list<const char*> programs)
{
    const char* pathVariable = std::getenv("PATH");
    const std::string path = pathVariable ? pathVariable : "";
    std::string missing;
    for (const char* program : programs) {
        bool found = false;
        std::string::size_type start = 0;
        while (!found && start <= path.size()) {
            std::string::size_type end = path.find(':', start);
            if (end == std::string::npos)
                end = path.size();
            // An empty entry is the working directory, as the shell takes it.
            const std::string directory = end == start ? "." : path.substr(start, end - start);
            const std::string file = directory + "/" + program;
            struct stat status;
            found = ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(file.c_str(), X_OK) == 0;
            start = end + 1;
        }
        if (!found)
            missing += (missing.empty() ? "" : ", ") + std::string(program);
    }
    return missing;
}

// Why a test cannot run without `missing`: scripts/install-deps installs every
// program a test calls, so a missing one is a fault of the machine's set-up
// that must show, never a skip.
inline std::string missingProgramsFailure(const std::string& missing)
{
    return "not on PATH: " + missing + " (scripts/install-deps installs it; run it first)";
}

} // namespace test

// Fails the test at once, naming them, when any of the programs is missing.
#define BRIM_REQUIRE_PROGRAMS(...)                                                        \
    do {                                                                                  \
        const std::string brimMissingPrograms = ::test::missingPrograms({__VA_ARGS__});   \
        ASSERT_TRUE(brimMissingPrograms.empty())                                          \
            << ::test::missingProgramsFailure(brimMissingPrograms);                       \
    } while (false)

#endif
