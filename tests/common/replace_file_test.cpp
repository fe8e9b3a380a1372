#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/replace_file.h"
#include "support/temp_dir.h"

namespace {

TEST(ReplaceFile, WritesWholePrivateFilesAndRefusesOtherEntries)
{
    test::TempDir dir;
    test::TempDir elsewhere;
    elsewhere.write("target", "precious");
    boost::filesystem::create_symlink(elsewhere.file("target"), dir.file("link"));
    boost::filesystem::create_directory(dir.file("adir"));
    dir.write("old", "old content that is longer");
    ::chmod(dir.file("old").c_str(), 0644);

    std::string why;
    const int fd = openDirectoryNoFollow(dir.path(), why);
    ASSERT_GE(fd, 0) << why;
    const mode_t previous = ::umask(0);
    struct Case {
        const char* name;
        bool written;
        const char* why;
    } cases[] = {
        {"new", true, ""},
        {"old", true, ""},
        {"link", false, "it is a symbolic link"},
        {"adir", false, "it is not a regular file"},
        {"a/b", false, "not a file name"},
        {"", false, "not a file name"},
    };
    for (const Case& c : cases) {
        struct stat st;
        why.clear();
        EXPECT_EQ(c.written, replaceFileAt(fd, c.name, "fresh\n", st, why)) << c.name;
        EXPECT_EQ(c.why, why) << c.name;
        if (c.written) {
            EXPECT_EQ("fresh\n", dir.read(c.name));
            struct stat now;
            ASSERT_EQ(0, ::lstat(dir.file(c.name).c_str(), &now));
            EXPECT_EQ(0600u, now.st_mode & 07777) << c.name;
            EXPECT_EQ(st.st_ino, now.st_ino);
        }
    }
    ::umask(previous);
    ::close(fd);
    EXPECT_EQ("precious", elsewhere.read("target"));
    // No temporary is left behind.
    int entries = 0;
    for (boost::filesystem::directory_iterator it(dir.path()); it != boost::filesystem::directory_iterator(); ++it)
        ++entries;
    EXPECT_EQ(4, entries);

    EXPECT_LT(openDirectoryNoFollow(dir.file("link"), why), 0);
}

} // namespace

namespace {

TEST(ReplaceFile, EntryIsReplacedWholeOrLeftAsItWas)
{
    test::TempDir dir;
    dir.write("target", "old");
    dir.write("elsewhere", "precious");
    boost::filesystem::create_symlink(dir.file("elsewhere"), dir.file("link"));
    struct Case {
        const char* name;
        const char* writer; // "ok", "fails" or "throws"
        bool replaced;
    } cases[] = {
        {"target", "fails", false},
        {"target", "throws", false},
        {"target", "ok", true},
        {"link", "ok", true}, // the link itself is replaced, what it points to stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.writer);
        FileReplacement how;
        how.temporaryPrefix = "tmp";
        how.mode = 0640;
        const std::string writer = c.writer;
        how.write = [&writer](int fd) {
            if (writer == "throws")
                throw std::runtime_error("source went away");
            if (writer == "fails") {
                errno = ENOSPC;
                return false;
            }
            return writeAllTo(fd, "new");
        };
        std::optional<ReplaceFailure> failure;
        try {
            failure = replaceEntry(dir.file(c.name), how);
        } catch (const std::runtime_error&) {
            failure = ReplaceFailure{ReplaceFailure::write, 0, ""};
        }
        EXPECT_EQ(c.replaced, !failure);
        if (failure && writer == "fails") {
            EXPECT_EQ(ReplaceFailure::write, failure->step);
            EXPECT_EQ(ENOSPC, failure->errnum);
            EXPECT_EQ(0, failure->temporary.compare(0, 3, "tmp"));
        }
        struct stat st;
        ASSERT_EQ(0, ::lstat(dir.file(c.name).c_str(), &st));
        if (c.replaced) {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(0640u, st.st_mode & 07777);
            EXPECT_EQ("new", dir.read(c.name));
        } else {
            EXPECT_EQ("old", dir.read(c.name));
        }
        for (boost::filesystem::directory_iterator it(dir.path()), end; it != end; ++it)
            EXPECT_NE(0, it->path().filename().string().compare(0, 3, "tmp")) << it->path();
    }
    EXPECT_EQ("precious", dir.read("elsewhere"));
}

} // namespace
