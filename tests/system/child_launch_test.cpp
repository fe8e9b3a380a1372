#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "progress/child_reaper.h"
#include "support/temp_dir.h"
#include "system/child_descriptors.h"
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

// A descriptor opened without close-on-exec (by a library, or inherited from
// whoever started the installer) stays ours; only the kept one is the child's.
TEST(ChildLaunch, TheChildGetsOnlyItsStandardAndKeptDescriptors)
{
    test::TempDir dir;
    const int leaked = ::open(dir.write("leaked", "").c_str(), O_RDONLY);
    const int kept = ::open(dir.write("kept", "").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(leaked, 3);
    ASSERT_GE(kept, 3);
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));

    // ls's own directory descriptor is the lowest free one.
    const struct {
        const char* what;
        int kept;
        std::string listed;
    } cases[] = {
        {"nothing kept", -1, test::onlyStandardDescriptors},
        {"one kept", kept, "0\n1\n2\n" + (kept == 3 ? "3\n4\n" : "3\n" + std::to_string(kept) + "\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A subshell: a redirection in the shell itself leaves the shell's saved copies open.
        ChildLaunch launch = ChildLaunch::shell("(exec ls -v /proc/self/fd >&2)");
        launch.keptDescriptor = c.kept;
        const Started started = run(launch);
        EXPECT_EQ(0, started.exitCode);
        EXPECT_EQ(c.listed, started.errorText);
    }
    // The parent's own descriptors are left as they were.
    EXPECT_EQ(0, ::fcntl(leaked, F_GETFD) & FD_CLOEXEC);
    EXPECT_NE(0, ::fcntl(kept, F_GETFD) & FD_CLOEXEC);
    for (int fd : {leaked, kept, ends[0], ends[1]})
        ::close(fd);
}

} // namespace
