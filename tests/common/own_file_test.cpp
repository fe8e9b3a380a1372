#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "common/own_file.h"
#include "support/hostile_entries.h"
#include "support/log_capture.h"
#include "support/stderr_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(OwnFile, ReadsTheUsersOwnFileUpToTheCap)
{
    test::TempDir dir;
    const std::string path = dir.file("rc");
    for (mode_t mode : {mode_t(0600), mode_t(0644), mode_t(0400)}) {
        test::writeFile(path, "KEY=value\n", mode);
        std::string content, why;
        EXPECT_EQ(readOwnFile(path, content, why), OwnFileRead::ok) << why;
        EXPECT_EQ(content, "KEY=value\n");
    }

    test::writeFile(path, std::string(maxOwnFileSize, 'x'), 0600);
    std::string content, why;
    EXPECT_EQ(readOwnFile(path, content, why), OwnFileRead::ok) << why;
    EXPECT_EQ(content.size(), maxOwnFileSize);
}

TEST(OwnFile, HostileEntriesAreRefusedWithAWarningNamingThem)
{
    test::TempDir dir;
    const std::string path = dir.file("rc");
    const struct {
        const char* kind;
        const char* why;
    } cases[] = {
        {"foreign owner", "it is owned by user id 65534, neither this user nor root"},
        {"group-writable", "it is writable by group or others"},
        {"other-writable", "it is writable by group or others"},
        {"fifo", "it is not a regular file"},
        {"symlink to /dev/zero", "it is a symbolic link"},
        {"symlink to a file", "it is a symbolic link"},
        {"directory", "it is not a regular file"},
        {"too big", "it is larger than 1048576 bytes"},
        {"socket", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        test::plantHostile(c.kind, path, "KEY=value\n", maxOwnFileSize);
        test::LogCapture log(0);
        test::Deadline deadline(20); // a FIFO without a writer must not block
        std::string content = "stale", why;
        EXPECT_EQ(readOwnFile(path, content, why), OwnFileRead::refused) << c.kind;
        EXPECT_EQ(why, c.why) << c.kind;
        EXPECT_EQ(content, "") << c.kind;
        EXPECT_EQ(log.text(), "Warning: " + path + " is ignored: " + c.why + "\n") << c.kind;
    }
}

TEST(OwnFile, TheWarningReachesTheConsole)
{
    test::TempDir dir;
    const std::string path = dir.file("rc");
    test::plantHostile("other-writable", path, "KEY=value\n", maxOwnFileSize);
    test::StderrCapture console;
    std::string content, why;
    readOwnFile(path, content, why);
    console.restore();
    EXPECT_EQ(console.text(), "Warning: " + path + " is ignored: it is writable by group or others\n");
}

TEST(OwnFile, AMissingFileIsAFailureWithoutWarning)
{
    test::TempDir dir;
    test::LogCapture log(3);
    std::string content, why;
    EXPECT_EQ(readOwnFile(dir.file("missing"), content, why), OwnFileRead::failed);
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_EQ(log.text(), "");
}

} // namespace
