// The file a package tool writes its output into must take all of it whatever
// the state of the directory it was asked to live in, and must not keep what
// the installer has already read.
#include "system/followed_output.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

// Writes all of `text` to `fd`; false on any failure.
bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Everything written since the last read.
std::string readAll(FollowedOutput& file)
{
    std::string got;
    char buffer[8192];
    ssize_t n;
    while ((n = file.readNew(buffer, sizeof buffer)) > 0)
        got.append(buffer, static_cast<std::size_t>(n));
    return got;
}

// The output of a long run is written in a directory on a file system with no
// space left, and read back whole.
bool takesAllOnAFullFileSystem(const std::string& directory)
{
    {
        std::ofstream filler(directory + "/filler");
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()))
            ;
    }
    FollowedOutput file(directory);
    std::string text;
    for (int i = 0; text.size() < 1024 * 1024; ++i)
        text += "Unpacking package number " + std::to_string(i) + " ...\n";
    return writeAll(file.descriptor(), text) && readAll(file) == text;
}

} // namespace

TEST(FollowedOutput, TakesAToolsWholeOutputOnAFullFileSystem)
{
    const test::TempDir dir;
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=256k") != 0)
            _exit(77);
        bool done = false;
        try {
            done = takesAllOnAFullFileSystem(dir.path());
        } catch (...) {
        }
        _exit(done ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// What has been read is given back: a tool writing for hours holds only what
// is still unread. The rest comes in order, the size counts everything, and
// the file is root's alone.
TEST(FollowedOutput, KeepsOnlyWhatIsStillUnread)
{
    FollowedOutput file;
    const std::string chunk(1024 * 1024, 'x');
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(writeAll(file.descriptor(), chunk));
        ASSERT_EQ(chunk, readAll(file));
    }
    ASSERT_TRUE(writeAll(file.descriptor(), "the last line\n"));
    struct stat status;
    ASSERT_EQ(0, ::fstat(file.descriptor(), &status));
    EXPECT_LT(status.st_blocks * 512, 1024 * 1024) << status.st_blocks;
    EXPECT_EQ(8 * 1024 * 1024 + 14, file.written());
    EXPECT_EQ(0600u, status.st_mode & 07777);
    EXPECT_EQ("the last line\n", readAll(file));
}
