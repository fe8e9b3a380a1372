#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "support/failure.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"
#include "fileops_checks.h"

namespace {

// Names in `dir`: a failed copy must leave neither target nor temporary behind.
std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (boost::filesystem::directory_iterator it(dir), end; it != end; ++it)
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string pattern(std::size_t size)
{
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return text;
}

TEST(FileopsCopy, CopyFileReplacesTargetWithFreshFile)
{
    test::TempDir dir;
    const std::string content = pattern(200000);
    const std::string source = dir.write("source", content);
    const std::string target = dir.write("target", "old and longer than nothing");
    ASSERT_EQ(chmod(source.c_str(), 0700), 0);

    fileops::copy_file(source, target);
    EXPECT_EQ(dir.read("target"), content);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~test::currentUmask()) << "permissions are not copied";
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"source", "target"}));

    fileops::copy_file(dir.write("empty", ""), target);
    EXPECT_EQ(dir.read("target"), "");
}

TEST(FileopsCopy, CopyFileRefusesUnusableSources)
{
    test::TempDir dir;
    const std::string target = dir.file("target");
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    const std::string source = dir.write("source", "x");
    ASSERT_EQ(mkdir(dir.file("full").c_str(), 0755), 0);
    dir.write("full/inside", "x");

    struct Case {
        std::string source;
        std::string target;
        std::string message;
    } cases[] = {
        {dir.file("missing"), target, formatMessage("err_copy1", dir.file("missing"))},
        {"http://example.invalid/f", target, formatMessage("err_copy1", "http://example.invalid/f")},
        {dir.file("sub"), target, formatMessage("err_copy2", dir.file("sub"), target)},
        {source, dir.file("full"),
         formatMessage("err_rmfile2", dir.file("full"), systemErrorText(ENOTEMPTY))},
    };
    for (const Case& c : cases) {
        error e;
        EXPECT_EQ(test::failureOf([&] { fileops::copy_file(c.source, c.target); }, &e), c.message + "\n");
        test::expectFileErrorCodes(e, error::r_none);
    }
    EXPECT_FALSE(fileops::exists(target));
}

TEST(FileopsCopy, CopyFileIntoMissingDirectoryFails)
{
    test::TempDir dir;
    const std::string source = dir.write("source", "x");
    const std::string target = dir.file("missing/target");
    error e;
    EXPECT_EQ(test::failureOf([&] { fileops::copy_file(source, target); }, &e),
              formatMessage("err_filewrite1", target, systemErrorText(ENOENT)) + "\n");
    test::expectFileErrorCodes(e, error::r_none);
}

TEST(FileopsCopy, CopyFileReadFailureLeavesNoTarget)
{
    // Reading a process's own memory at offset 0 fails with EIO.
    test::TempDir dir;
    const std::string target = dir.write("target", "old");
    error e;
    EXPECT_EQ(test::failureOf([&] { fileops::copy_file("/proc/self/mem", target); }, &e),
              formatMessage("err_fileread2", "/proc/self/mem", systemErrorText(EIO)) + "\n");
    test::expectFileErrorCodes(e, error::r_none);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>());
}

TEST(FileopsCopy, CopyFileWriteFailureLeavesNoTarget)
{
    test::TempDir dir;
    const std::string source = dir.write("source", pattern(100000));
    const std::string target = dir.file("target");
    error e;
    {
        test::FileSizeLimit limit(10000);
        EXPECT_EQ(test::failureOf([&] { fileops::copy_file(source, target); }, &e),
                  formatMessage("err_filewrite2", target, systemErrorText(EFBIG)) + "\n");
    }
    test::expectFileErrorCodes(e, error::r_none);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"source"});
}

TEST(FileopsCopy, CopyDataCopiesAndOverwrites)
{
    test::TempDir dir;
    const std::string target = dir.file("target");
    const std::string content = pattern(4096 * 3 + 17);
    fileops::copy_data(dir.write("long", content), target);
    EXPECT_EQ(dir.read("target"), content);
    fileops::copy_data(dir.write("empty", ""), target);
    EXPECT_EQ(dir.read("target"), "");
}

TEST(FileopsCopy, CopyDataFailures)
{
    test::TempDir dir;
    const std::string source = dir.write("source", pattern(20000));
    const std::string missing = dir.file("missing");
    const std::string unreachable = dir.file("missing/target");
    const std::string target = dir.file("target");

    error e;
    EXPECT_EQ(test::failureOf([&] { fileops::copy_data(missing, target); }, &e),
              formatMessage("err_fileread1", missing, systemErrorText(ENOENT)) + "\n");
    test::expectFileErrorCodes(e, error::r_again);
    EXPECT_FALSE(fileops::exists(target)) << "the target is opened only after the source";

    EXPECT_EQ(test::failureOf([&] { fileops::copy_data(source, unreachable); }, &e),
              formatMessage("err_filewrite1", unreachable, systemErrorText(ENOENT)) + "\n");
    test::expectFileErrorCodes(e, error::r_again);

    EXPECT_EQ(test::failureOf([&] { fileops::copy_data("/proc/self/mem", target); }, &e),
              formatMessage("err_fileread2", "/proc/self/mem", systemErrorText(EIO)) + "\n");
    test::expectFileErrorCodes(e, error::r_again);

    // The second chunk is written only in part; writing its rest fails.
    test::FileSizeLimit limit(4096 + 100);
    EXPECT_EQ(test::failureOf([&] { fileops::copy_data(source, target); }, &e),
              formatMessage("err_filewrite2", target, systemErrorText(EFBIG)) + "\n");
    test::expectFileErrorCodes(e, error::r_again);
}

} // namespace
