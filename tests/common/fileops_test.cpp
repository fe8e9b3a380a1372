#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "fileops_checks.h"

namespace {

bool present(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

TEST(Fileops, ExistsTreatsOnlyHttpAndFtpAsRemote)
{
    struct Case {
        const char* path;
        const char* logTail;
    } cases[] = {
        {"http://example.invalid/x", "no (not local)\n"},
        {"ftp://example.invalid/x", "no (not local)\n"},
        {"https://example.invalid/x", " - no\n"},
        {"HTTP://example.invalid/x", " - no\n"},
    };
    for (const Case& c : cases) {
        test::LogCapture log(3);
        EXPECT_FALSE(fileops::exists(c.path)) << c.path;
        EXPECT_EQ(log.text(), std::string("fileops::exists: ") + c.path + c.logTail);
    }
}

TEST(Fileops, ExistsFollowsLinks)
{
    test::TempDir dir;
    const std::string file = dir.write("file", "x");
    ASSERT_EQ(symlink(file.c_str(), dir.file("good").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("missing").c_str(), dir.file("dangling").c_str()), 0);

    test::LogCapture log(3);
    EXPECT_TRUE(fileops::exists(file));
    EXPECT_EQ(log.text(), "fileops::exists: " + file + " - yes\n");
    EXPECT_TRUE(fileops::exists(dir.file("good")));
    EXPECT_TRUE(fileops::exists(dir.path()));
    EXPECT_FALSE(fileops::exists(dir.file("dangling")));
    EXPECT_FALSE(fileops::exists(dir.file("missing")));
}

TEST(Fileops, KindOfEntry)
{
    test::TempDir dir;
    const std::string file = dir.write("file", "x");
    struct Case {
        std::string path;
        bool isFile;
        bool isDirectory;
    } cases[] = {
        {file, true, false},
        {dir.path(), false, true},
        {"/dev/null", true, false},
        {dir.file("missing"), false, false},
        {file + "/below", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileops::is_file(c.path), c.isFile) << c.path;
        EXPECT_EQ(fileops::is_directory(c.path), c.isDirectory) << c.path;
    }
}

TEST(Fileops, SizeAndTimePassBoostFailuresOn)
{
    test::TempDir dir;
    const std::string file = dir.write("file", "12345");
    struct utimbuf times = {1000000000, 1234567890};
    ASSERT_EQ(utime(file.c_str(), &times), 0);

    EXPECT_EQ(fileops::file_size(file), 5u);
    EXPECT_EQ(fileops::last_write_time(file), 1234567890);
    EXPECT_THROW(fileops::file_size(dir.path()), boost::filesystem::filesystem_error);
    EXPECT_THROW(fileops::file_size(dir.file("missing")), boost::filesystem::filesystem_error);
    EXPECT_THROW(fileops::last_write_time(dir.file("missing")), boost::filesystem::filesystem_error);
}

TEST(Fileops, RemoveLeavesMissingPathsAndDanglingLinksAlone)
{
    test::TempDir dir;
    const std::string file = dir.write("file", "x");
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const std::string dangling = dir.file("dangling");
    ASSERT_EQ(symlink(dir.file("missing").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("empty").c_str(), 0755), 0);

    test::LogCapture log(3);
    fileops::remove(link);
    EXPECT_EQ(log.text(), "fileops::remove(" + link + ")\n");
    EXPECT_FALSE(present(link));
    EXPECT_TRUE(present(file)) << "a link's target survives";

    fileops::remove(file);
    EXPECT_FALSE(present(file));
    fileops::remove(dir.file("empty"));
    EXPECT_FALSE(present(dir.file("empty")));
    EXPECT_NO_THROW(fileops::remove(dir.file("missing")));
    fileops::remove(dangling);
    EXPECT_TRUE(present(dangling));
}

TEST(Fileops, RemoveOfNonEmptyDirectoryIsConverted)
{
    test::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("full").c_str(), 0755), 0);
    dir.write("full/inside", "x");

    error e;
    EXPECT_EQ(test::failureOf([&] { fileops::remove(dir.file("full")); }, &e),
              formatMessage("err_rmfile2", dir.file("full"), systemErrorText(ENOTEMPTY)) + "\n");
    test::expectFileErrorCodes(e, error::r_none);
    EXPECT_TRUE(present(dir.file("full/inside")));
}

TEST(Fileops, RenameAndRemoveAll)
{
    test::TempDir dir;
    const std::string from = dir.write("from", "new");
    const std::string to = dir.write("to", "old");
    {
        test::LogCapture log(3);
        fileops::rename(from, to);
        EXPECT_EQ(log.text(), "fileops::rename(" + from + ", " + to + ")\n");
    }
    EXPECT_EQ(dir.read("to"), "new");
    EXPECT_FALSE(present(from));
    EXPECT_THROW(fileops::rename(from, to), boost::filesystem::filesystem_error);

    // A link inside the tree is removed, not followed.
    test::TempDir outside;
    const std::string kept = outside.write("kept", "x");
    ASSERT_EQ(mkdir(dir.file("tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("tree/sub").c_str(), 0755), 0);
    dir.write("tree/sub/file", "x");
    ASSERT_EQ(symlink(outside.path().c_str(), dir.file("tree/sub/link").c_str()), 0);
    fileops::remove_all(dir.file("tree"));
    EXPECT_FALSE(present(dir.file("tree")));
    EXPECT_TRUE(present(kept));
    EXPECT_NO_THROW(fileops::remove_all(dir.file("tree")));
}

TEST(Fileops, CreateEmptyTruncatesWithPrivateMode)
{
    test::TempDir dir;
    const std::string fresh = dir.file("fresh");
    const std::string old = dir.write("old", "content");
    fileops::create_empty(fresh);
    fileops::create_empty(old);

    struct stat st;
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 07777, 0600 & ~test::currentUmask());
    ASSERT_EQ(stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    error e;
    const std::string bad = dir.file("missing/file");
    EXPECT_EQ(test::failureOf([&] { fileops::create_empty(bad); }, &e),
              formatMessage("err_filewrite1", bad, systemErrorText(ENOENT)) + "\n");
    test::expectFileErrorCodes(e, error::r_again);
}

TEST(Fileops, CreateDirectoryMakesEveryMissingLevel)
{
    test::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("a").c_str(), 0755), 0);
    const std::string path = dir.file("a/b/c/");

    test::LogCapture log(3);
    EXPECT_TRUE(fileops::create_directory(path));
    EXPECT_EQ(log.text().find("fileops::create_directory(" + path + ")\n"), 0u);
    EXPECT_TRUE(fileops::is_directory(dir.file("a/b/c")));
    EXPECT_FALSE(fileops::create_directory(path));
    EXPECT_TRUE(fileops::create_directory(dir.file("x//y")));
    EXPECT_TRUE(fileops::is_directory(dir.file("x/y")));

    struct stat st;
    ASSERT_EQ(stat(dir.file("a/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755 & ~test::currentUmask());
}

TEST(Fileops, CreateDirectoryBelowAFileFails)
{
    test::TempDir dir;
    const std::string file = dir.write("f", "x");
    EXPECT_FALSE(fileops::create_directory(file));

    const std::string path = file + "/x";
    test::LogCapture log(1);
    error e;
    EXPECT_EQ(test::failureOf([&] { fileops::create_directory(path); }, &e),
              formatMessage("err_mkdir", path, systemErrorText(EEXIST)) + "\n");
    test::expectFileErrorCodes(e, error::r_none);
    const std::string line =
        "Can't create directory " + path + ": error in create " + file + ": " + systemErrorText(EEXIST) + "\n";
    EXPECT_NE(log.text().find(line), std::string::npos) << log.text();
}

TEST(Fileops, CreateDirectoryKeepsParentsMadeBeforeAFailure)
{
    test::TempDir dir;
    ASSERT_TRUE(fileops::create_directory(dir.file("p/q")));
    dir.write("p/q/f", "x");
    // p/r and p/r/s are made before the walk reaches the file p/q/f.
    EXPECT_NE(test::failureOf([&] { fileops::create_directory(dir.file("p/r/s/../../q/f/z")); }), "no failure");
    EXPECT_TRUE(fileops::is_directory(dir.file("p/r/s")));
}

TEST(Fileops, CreateDirectoryOfEmptyPathIsNoSuccess)
{
    EXPECT_NE(test::failureOf([] { fileops::create_directory(""); }), "no failure");
}

} // namespace
