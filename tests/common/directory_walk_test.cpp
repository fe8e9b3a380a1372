#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/directory_walk.h"
#include "common/fd_guard.h"
#include "support/temp_dir.h"

namespace {

mode_t modeOf(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The same directory on both sides: a descriptor may not stand for another one.
bool sameDirectory(int fd, const std::string& path)
{
    struct stat opened;
    struct stat named;
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

TEST(PathComponents, LeaveOutEmptyAndDotComponents)
{
    const struct {
        const char* path;
        std::vector<std::string> components;
    } cases[] = {
        {"", {}}, {"/", {}}, {".", {}}, {"a", {"a"}}, {"/a//./b/", {"a", "b"}}, {"../x/..", {"..", "x", ".."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.components, pathComponents(c.path)) << c.path;
}

// base/real/inner, base/real/file, base/link -> a directory outside the base.
class DirectoryWalkTest : public ::testing::Test {
protected:
    DirectoryWalkTest()
    {
        ::mkdir(dir.file("outside").c_str(), 0700);
        ::mkdir(dir.file("base").c_str(), 0700);
        ::mkdir(dir.file("base/real").c_str(), 0700);
        ::mkdir(dir.file("base/real/inner").c_str(), 0700);
        dir.write("base/real/file", "a file");
        if (::symlink(dir.file("outside").c_str(), dir.file("base/link").c_str()) != 0)
            ADD_FAILURE() << "no link";
        base.reset(::open(dir.file("base").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }

    test::TempDir dir;
    FdGuard base{-1};
};

TEST_F(DirectoryWalkTest, OpensWhatLiesBelowAndStopsAtLinksAndFiles)
{
    const struct {
        const char* relative;
        bool create;
        const char* opened; // below the base; null when the walk fails
        WalkFailure::Kind kind;
        int errnum;
        const char* walked;
    } cases[] = {
        {"real/inner", false, "real/inner", WalkFailure::system, 0, ""},
        {"./real//inner/", false, "real/inner", WalkFailure::system, 0, ""},
        {"", false, ".", WalkFailure::system, 0, ""},
        {"link", true, nullptr, WalkFailure::notDirectory, 0, "link"},
        {"link/sub", true, nullptr, WalkFailure::notDirectory, 0, "link"},
        {"real/file/sub", true, nullptr, WalkFailure::notDirectory, 0, "real/file"},
        {"real/missing/sub", false, nullptr, WalkFailure::system, ENOENT, "real/missing"},
        {"real/new/deeper", true, "real/new/deeper", WalkFailure::system, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        DirectoryWalk how;
        how.create = c.create;
        WalkFailure failure;
        const FdGuard fd(walkDirectoryAt(base.get(), c.relative, how, failure));
        if (c.opened) {
            ASSERT_GE(fd.get(), 0) << failure.walked << ": " << failure.errnum;
            EXPECT_TRUE(sameDirectory(fd.get(), dir.file(std::string("base/") + c.opened)));
            continue;
        }
        EXPECT_LT(fd.get(), 0);
        EXPECT_EQ(c.kind, failure.kind);
        if (c.errnum != 0) {
            EXPECT_EQ(c.errnum, failure.errnum);
        }
        EXPECT_EQ(c.walked, failure.walked);
    }
    // Nothing was made through the link.
    EXPECT_FALSE(boost::filesystem::exists(dir.file("outside/sub")));
}

TEST_F(DirectoryWalkTest, GivesTheModeOnlyToDirectoriesBelowTheBase)
{
    DirectoryWalk how;
    how.create = true;
    how.mode = 0751;
    WalkFailure failure;
    const FdGuard fd(walkDirectoryAt(base.get(), "real/a/b", how, failure));
    ASSERT_GE(fd.get(), 0);
    EXPECT_EQ(0700u, modeOf(dir.file("base")));
    for (const char* walked : {"base/real", "base/real/a", "base/real/a/b"})
        EXPECT_EQ(0751u, modeOf(dir.file(walked))) << walked;

    // A refused link leaves its directory's mode alone.
    EXPECT_LT(walkDirectoryAt(base.get(), "link/x", how, failure), 0);
    EXPECT_EQ(0700u, modeOf(dir.file("outside")));
}

TEST_F(DirectoryWalkTest, ALinkIsFollowedOnlyWhenTheCallerSaysSo)
{
    std::vector<std::string> asked;
    DirectoryWalk how;
    how.followLink = [&asked](const struct stat& link, const std::string& walked) {
        EXPECT_TRUE(S_ISLNK(link.st_mode));
        asked.push_back(walked);
        return walked == "link";
    };
    WalkFailure failure;
    const FdGuard fd(walkDirectoryAt(base.get(), "link", how, failure));
    ASSERT_GE(fd.get(), 0);
    EXPECT_TRUE(sameDirectory(fd.get(), dir.file("outside")));

    ASSERT_EQ(0, ::symlink(dir.file("outside").c_str(), dir.file("base/real/other").c_str()));
    EXPECT_LT(walkDirectoryAt(base.get(), "real/other", how, failure), 0);
    EXPECT_EQ(WalkFailure::notDirectory, failure.kind);
    EXPECT_EQ((std::vector<std::string>{"link", "real/other"}), asked);
    // A plain file is never offered as a link.
    EXPECT_LT(walkDirectoryAt(base.get(), "real/file", how, failure), 0);
    EXPECT_EQ(2u, asked.size());
}

} // namespace
