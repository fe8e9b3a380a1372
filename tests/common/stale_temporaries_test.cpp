#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/fd_guard.h"
#include "common/replace_file.h"
#include "common/stale_temporaries.h"
#include "common/temporary_name.h"
#include "support/temp_dir.h"

namespace {

namespace fs = boost::filesystem;

// What a run stopped in the middle of a replacement leaves: the child dies
// while writing, as a killed run would.
void interruptedReplacement(const std::string& path, const std::string& prefix)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileReplacement how;
        how.temporaryPrefix = prefix;
        how.write = [](int fd) {
            writeAllTo(fd, "half");
            ::_exit(0);
            return true;
        };
        replaceEntry(path, how);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (fs::directory_iterator it(dir), end; it != end; ++it)
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StaleTemporaries, WhatAnInterruptedReplacementLeftIsRemovedAndTheFileStays)
{
    test::TempDir dir;
    dir.write("options.ini", "kept");
    interruptedReplacement(dir.file("options.ini"), temporaryPrefixFor("options.ini"));
    interruptedReplacement(dir.file("db.xml"), "mudb");
    ASSERT_EQ(3u, entries(dir.path()).size());

    std::string why;
    FdGuard fd(openDirectoryNoFollow(dir.path(), why));
    ASSERT_GE(fd.get(), 0) << why;
    EXPECT_EQ(2u, removeStaleTemporaries(fd.get(), {temporaryPrefixFor("options.ini"), "mudb"}, dir.path()).size());
    EXPECT_EQ(std::vector<std::string>{"options.ini"}, entries(dir.path()));
    EXPECT_EQ("kept", dir.read("options.ini"));
}

TEST(StaleTemporaries, OnlyOurNamesOfFilesAndLinksAreTaken)
{
    test::TempDir dir;
    test::TempDir elsewhere;
    elsewhere.write("target", "precious");
    fs::create_directory(elsewhere.file("inside"));
    elsewhere.write("inside/mudbAAAAAA", "precious too");

    const std::string prefix = temporaryPrefixFor("options.ini");
    struct Case {
        std::string name;
        const char* kind; // "file", "link", "dirlink", "dir" or "fifo"
        bool removed;
    } const cases[] = {
        {prefix + "Ab3xY9", "file", true},
        {"mudbZz90a1", "file", true},
        {"mudb123456", "link", true}, // the link goes, what it points to stays
        {"mudbqwerty", "dirlink", true},
        {prefix + "abcdef", "dir", false},
        {"mudbfifo12", "fifo", false},
        {"mudbabcde", "file", false},   // one letter short
        {"mudbabcdefg", "file", false}, // one too many
        {"mudbab-def", "file", false},  // not a letter or digit
        {"mudbab.def", "file", false},
        {"xmudbabcdef", "file", false},
        {"mudb", "file", false},
        {"options.ini", "file", false},
        {".options.ini.abcdef", "file", false},
        {".other.ini.tmpabcdef", "file", false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        const std::string kind = c.kind;
        if (kind == "file")
            dir.write(c.name, "x");
        else if (kind == "link")
            fs::create_symlink(elsewhere.file("target"), path);
        else if (kind == "dirlink")
            fs::create_symlink(elsewhere.file("inside"), path);
        else if (kind == "dir")
            fs::create_directory(path);
        else
            ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    }

    std::string why;
    FdGuard fd(openDirectoryNoFollow(dir.path(), why));
    ASSERT_GE(fd.get(), 0) << why;
    removeStaleTemporaries(fd.get(), {prefix, "mudb"}, dir.path());
    for (const Case& c : cases) {
        struct stat st;
        EXPECT_EQ(c.removed, ::lstat(dir.file(c.name).c_str(), &st) != 0) << c.name;
    }
    EXPECT_EQ("precious", elsewhere.read("target"));
    EXPECT_EQ("precious too", elsewhere.read("inside/mudbAAAAAA"));
}

} // namespace
