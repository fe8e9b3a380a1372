#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

#include "progress/child_reaper.h"
#include "support/temp_dir.h"
#include "system/child_launch.h"
#include "system/pipe.h"

namespace {

struct Started {
    int startError = -1;
    int exitCode = -1;
    std::string errorText;
};

// Starts `launch` with its standard error into a pipe and reaps it.
Started run(ChildLaunch launch)
{
    Started result;
    Pipe errors;
    launch.errorOutput = errors.in();
    const pid_t pid = startChild(launch, &result.startError);
    errors.closeIn();
    char buffer[512];
    ssize_t got;
    while ((got = ::read(errors.out(), buffer, sizeof buffer)) > 0)
        result.errorText.append(buffer, static_cast<std::size_t>(got));
    result.exitCode = ChildReaper(pid).wait().exitCode();
    return result;
}

struct FailureCase {
    const char* what;
    ChildLaunch launch;
    int startError;
    int exitCode;
    std::string errorText;
};

TEST(ChildLaunch, StartFailuresAreReportedAndWrittenByTheChild)
{
    test::TempDir dir;
    const std::string script = dir.write("script", "#!/bin/sh\n");

    ChildLaunch missingDirectory({"true"});
    missingDirectory.directory = dir.file("none");
    ChildLaunch ownLine({"brim-no-such-program-x"});
    ownLine.execFailure = {"execl: ", "!\n"};
    ownLine.failureStatus = 255;

    const FailureCase cases[] = {
        {"runs", ChildLaunch({"sh", "-c", "echo complaint >&2; exit 4"}), 0, 4, "complaint\n"},
        {"missing program", ChildLaunch({"brim-no-such-program-x", "arg"}), ENOENT, 127,
         "brim-no-such-program-x: No such file or directory\n"},
        {"not executable", ChildLaunch({script}), EACCES, 127, script + ": Permission denied\n"},
        {"missing directory", missingDirectory, ENOENT, 127, "true: No such file or directory\n"},
        {"own failure line", ownLine, ENOENT, 255, "execl: No such file or directory!\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Started started = run(c.launch);
        EXPECT_EQ(c.startError, started.startError);
        EXPECT_EQ(c.exitCode, started.exitCode);
        EXPECT_EQ(c.errorText, started.errorText);
    }
}

TEST(ChildLaunch, ShellRunsTheCommandInTheDirectory)
{
    test::TempDir dir;
    ChildLaunch launch = ChildLaunch::shell("echo \"$0\" >&2; pwd >&2");
    launch.directory = dir.path();
    const Started started = run(launch);
    EXPECT_EQ(0, started.startError);
    EXPECT_EQ("sh\n" + dir.path() + "\n", started.errorText);
}

} // namespace
