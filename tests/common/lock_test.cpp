#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/failure.h"
#include "common/lock.h"
#include "common/messages.h"
#include "support/hostile_entries.h"
#include "support/log_capture.h"
#include "support/planted_directory.h"
#include "support/temp_dir.h"

namespace {

class LockTest : public ::testing::Test {
protected:
    void SetUp() override { Lock::fileName = dir.file("installer.lock"); }
    void TearDown() override
    {
        Lock::closeFile();
        Lock::fileName = "/tmp/hqt-installer.lock";
    }

    test::TempDir dir;
};

// Another process that holds one semaphore until told to let go.
class Holder {
public:
    explicit Holder(unsigned semaphore)
    {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(release[1]);
            {
                Lock guard(semaphore, false);
                char c = 'x';
                if (write(ready[1], &c, 1) != 1)
                    _exit(2);
                (void)read(release[0], &c, 1);
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        releaseFd = release[1];
        char c;
        if (read(ready[0], &c, 1) != 1)
            throw std::runtime_error("holder did not start");
        close(ready[0]);
    }
    ~Holder() { finish(); }

    void finish()
    {
        if (releaseFd >= 0) {
            close(releaseFd);
            releaseFd = -1;
            int status;
            waitpid(pid, &status, 0);
        }
    }

    pid_t pid;

private:
    int releaseFd = -1;
};

bool procLocksShow(pid_t pid)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    const std::string wanted = " " + std::to_string(pid) + " ";
    while (std::getline(locks, line))
        if (line.find("POSIX") != std::string::npos && line.find("WRITE") != std::string::npos &&
            line.find(wanted) != std::string::npos)
            return true;
    return false;
}

TEST_F(LockTest, AnotherProcessSeesTheHolder)
{
    Holder holder(Lock::run);
    EXPECT_EQ(Lock::test(Lock::run), holder.pid);
    EXPECT_EQ(Lock::test(Lock::statusServer), 0);
    EXPECT_TRUE(procLocksShow(holder.pid));
    holder.finish();
    EXPECT_EQ(Lock::test(Lock::run), 0);
}

TEST_F(LockTest, OwnHolderTestsFree)
{
    Lock guard(Lock::run, false);
    EXPECT_EQ(Lock::test(Lock::run), 0);
}

TEST_F(LockTest, GuardWithoutWaitFailsWhileHeldElsewhere)
{
    Holder holder(Lock::statusServer);
    error e;
    EXPECT_EQ(test::failureOf([] { Lock guard(Lock::statusServer, false); }, &e),
              Messages::getMessage("err_lock_locked") + "\n");
    EXPECT_EQ(e.getClass(), error::e_system);
    EXPECT_EQ(e.getReportCode(), error::r_again);
    EXPECT_EQ(e.getSupport(), error::su_none);
    holder.finish();
    // The failed guard was not counted: this one is the only one and closes the file.
    { Lock guard(Lock::statusServer, false); }
}

TEST_F(LockTest, WaitingGuardReturnsWhenTheHolderEndsAndSurvivesSignals)
{
    struct sigaction sa = {}, old = {};
    sa.sa_handler = [](int) {};
    sigaction(SIGUSR1, &sa, &old); // no SA_RESTART: the wait sees EINTR

    Holder holder(Lock::progressRecord);
    pid_t self = getpid();
    pid_t poker = fork();
    if (poker == 0) {
        usleep(200000);
        kill(self, SIGUSR1);
        usleep(200000);
        kill(holder.pid, SIGKILL);
        _exit(0);
    }
    {
        Lock guard(Lock::progressRecord, true);
        EXPECT_EQ(Lock::test(Lock::progressRecord), 0);
    }
    int status;
    waitpid(poker, &status, 0);
    sigaction(SIGUSR1, &old, nullptr);
}

TEST_F(LockTest, BadSemaphoreNumberIsAnInternalError)
{
    error e;
    const std::string expected = Messages::getMessage("err_bad_semnum") + "\n";
    EXPECT_EQ(test::failureOf([] { Lock::test(3); }, &e), expected);
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(test::failureOf([] { Lock guard(3, true); }), expected);
}

TEST_F(LockTest, FileIsCreatedPrivateEmptyAndKept)
{
    { Lock guard(Lock::run, false); }
    struct stat st;
    ASSERT_EQ(stat(Lock::fileName.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(LockTest, ProcessLocksAreSharedByItsGuards)
{
    Lock first(Lock::progressRecord, false);
    {
        Lock second(Lock::progressRecord, false);
    }
    // Destroying either guard frees the byte for other processes.
    pid_t child = fork();
    if (child == 0) {
        try {
            Lock other(Lock::progressRecord, false);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Whatever another user leaves at the fixed path is removed, never followed, and
// the lock works in a new file of root's; what a link pointed to stays as it was.
TEST_F(LockTest, PlantedEntriesAreReplacedAndTheLockWorks)
{
    const std::string victim = dir.write("victim", "precious");
    struct Case {
        const char* kind;
        const char* logged;
    } const cases[] = {
        {"foreign owner", "a file owned by user id 65534"},
        {"symlink to a file", "a symbolic link owned by user id 0"},
        {"symlink to /dev/zero", "a symbolic link owned by user id 0"},
        {"fifo", "a special file owned by user id 0"},
        {"socket", "a special file owned by user id 0"},
        {"hard link", "a file with another hard link owned by user id 0"},
    };
    for (const Case& c : cases) {
        if (std::string(c.kind) == "hard link") {
            ::unlink(Lock::fileName.c_str());
            ASSERT_EQ(link(victim.c_str(), Lock::fileName.c_str()), 0);
        } else {
            test::plantHostile(c.kind, Lock::fileName, "planted", 0);
        }
        test::LogCapture log(0);
        {
            Lock guard(Lock::run, false);
            EXPECT_NE(log.text().find("removed " + Lock::fileName + ", " + c.logged), std::string::npos)
                << c.kind << ": " << log.text();
            struct stat st;
            ASSERT_EQ(lstat(Lock::fileName.c_str(), &st), 0) << c.kind;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.kind;
            EXPECT_EQ(st.st_uid, 0u) << c.kind;
            EXPECT_EQ(st.st_nlink, 1u) << c.kind;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << c.kind;
            // Another process sees the run taken through the new file.
            pid_t child = fork();
            if (child == 0) {
                Lock::closeFile();
                _exit(Lock::test(Lock::run) == getppid() ? 0 : 1);
            }
            int status;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.kind;
        }
        EXPECT_EQ(dir.read("victim"), "precious") << c.kind;
        if (std::string(c.kind) == "symlink to a file") {
            EXPECT_EQ(test::TempDir::readFile(Lock::fileName + ".target"), "planted");
        }
    }
}

// The directories that moving a planted one aside left beside `path`.
std::vector<std::string> asides(const std::string& path)
{
    const boost::filesystem::path p(path);
    const std::string prefix = "." + p.filename().string() + ".planted-";
    std::vector<std::string> found;
    for (const auto& entry : boost::filesystem::directory_iterator(p.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

// Another user's directory at the fixed path is moved aside and emptied, the
// links in it never followed, and the lock works in a new file of root's; a
// FIFO in it keeps nothing waiting.
TEST_F(LockTest, PlantedDirectoriesAreRemovedAndTheLockWorks)
{
    test::Deadline deadline(120);
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
    const std::string outside = dir.file("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    dir.write("outside/precious", "precious");
    for (const char* shape : {"empty", "filled"}) {
        test::plantDirectoryAs(test::nobodyId, Lock::fileName, shape, outside);
        test::LogCapture log(0);
        {
            Lock guard(Lock::run, false);
            struct stat st;
            ASSERT_EQ(lstat(Lock::fileName.c_str(), &st), 0) << shape;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << shape;
            EXPECT_EQ(st.st_uid, 0u) << shape;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << shape;
            pid_t child = fork();
            if (child == 0) {
                Lock::closeFile();
                _exit(Lock::test(Lock::run) == getppid() ? 0 : 1);
            }
            int status;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shape;
        }
        EXPECT_EQ(log.text(), "Warning: removed " + Lock::fileName + ", a directory owned by user id 65534, to create it anew\n")
            << shape;
        EXPECT_EQ(dir.read("outside/precious"), "precious") << shape;
        EXPECT_EQ(asides(Lock::fileName), std::vector<std::string>()) << shape;
        ASSERT_EQ(unlink(Lock::fileName.c_str()), 0);
    }
}

// Past the bounds on depth and entries the rest stays, moved aside into a
// directory of root's alone, with a warning naming it; the run goes on.
TEST_F(LockTest, WhatCannotBeRemovedStaysAsideWithAWarning)
{
    test::Deadline deadline(120);
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
    for (const char* shape : {"too deep", "too many"}) {
        test::plantDirectoryAs(test::nobodyId, Lock::fileName, shape);
        test::LogCapture log(0);
        {
            Lock guard(Lock::run, false);
        }
        const std::vector<std::string> left = asides(Lock::fileName);
        ASSERT_EQ(left.size(), 1u) << shape;
        struct stat st;
        ASSERT_EQ(lstat(left[0].c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << shape;
        EXPECT_EQ(st.st_uid, 0u) << shape;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << shape;
        EXPECT_TRUE(boost::filesystem::is_directory(left[0] + "/installer.lock")) << shape;
        EXPECT_NE(log.text().find("Warning: removed " + Lock::fileName + ", a directory owned by user id 65534"),
                  std::string::npos)
            << shape << ": " << log.text();
        EXPECT_NE(log.text().find("Warning: " + left[0] + "/installer.lock"), std::string::npos)
            << shape << ": " << log.text();
        ASSERT_EQ(lstat(Lock::fileName.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << shape;
        boost::filesystem::remove_all(left[0]);
        ASSERT_EQ(unlink(Lock::fileName.c_str()), 0);
    }
}

// A directory of root's own may hold what root keeps there: it is left alone.
TEST_F(LockTest, OwnFileIsKeptAndOwnDirectoryStillFails)
{
    {
        Lock guard(Lock::run, false);
    }
    struct stat before, after;
    ASSERT_EQ(stat(Lock::fileName.c_str(), &before), 0);
    test::LogCapture log(0);
    {
        Lock guard(Lock::run, false);
    }
    ASSERT_EQ(stat(Lock::fileName.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(log.text(), "");

    ASSERT_EQ(unlink(Lock::fileName.c_str()), 0);
    ASSERT_EQ(mkdir(Lock::fileName.c_str(), 0700), 0);
    error e;
    const std::string text = test::failureOf([] { Lock guard(Lock::run, false); }, &e);
    EXPECT_NE(text.find(Lock::fileName), std::string::npos) << text;
    EXPECT_EQ(e.getClass(), error::e_system);
    struct stat st;
    ASSERT_EQ(lstat(Lock::fileName.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(LockTest, MissingDirectoryFailsWithTheSystemText)
{
    Lock::fileName = dir.file("missing/installer.lock");
    error e;
    std::string text = test::failureOf([] { Lock guard(Lock::run, true); }, &e);
    EXPECT_EQ(text, formatMessage("err_lock_file", Lock::fileName, "No such file or directory") + "\n");
    EXPECT_EQ(e.getSupport(), error::su_maybe);
}

TEST_F(LockTest, LockFileIsNotInheritedByPrograms)
{
    Lock guard(Lock::run, false);
    FILE* f = popen("ls -l /proc/self/fd/", "r");
    std::string listing;
    char buf[4096];
    while (fgets(buf, sizeof buf, f))
        listing += buf;
    pclose(f);
    EXPECT_EQ(listing.find(Lock::fileName), std::string::npos) << listing;
    EXPECT_NE(listing.find("/proc/"), std::string::npos) << listing;
}

} // namespace
