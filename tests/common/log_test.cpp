#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"
#include "support/stderr_capture.h"
#include "support/temp_dir.h"

namespace {

// Each test starts from the log's initial state and leaves it so.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { resetLog(); }
    void TearDown() override { resetLog(); }

    static void resetLog()
    {
        delete Log::stream;
        Log::stream = nullptr;
        Log::fileName.clear();
        Log::consoleLevel = 0;
        Log::mailLevel = 1;
        Log::fileLevel = 2;
        Log::captureLevel = 0;
        Log::mailBuffer.str(std::string());
        Log::pendingBuffer.str(std::string());
        Log::traceDepth = 0;
    }

    test::TempDir dir;
};

TEST_F(LogTest, PendingTextReachesTheFileFirstWhenItOpens)
{
    test::StderrCapture console;
    LogRecord(0) << "banner" << std::endl;
    console.restore();
    EXPECT_EQ(console.text(), "banner\n");
    EXPECT_EQ(Log::mailBuffer.str(), "banner\n");

    Log::open(dir.file("log"), true);
    LogRecord(2) << "later" << std::endl;
    EXPECT_EQ(dir.read("log"), "banner\nlater\n");
    EXPECT_EQ(Log::pendingBuffer.str(), "");
}

TEST_F(LogTest, SinksFollowTheirThresholds)
{
    Log::open(dir.file("log"), true);
    std::ostringstream capture;
    Log::capture = &capture;
    test::StderrCapture console;
    for (int level = 0; level <= 3; ++level)
        LogRecord(level) << level;
    console.restore();
    Log::capture = nullptr;

    EXPECT_EQ(console.text(), "0");
    EXPECT_EQ(Log::mailBuffer.str(), "01");
    EXPECT_EQ(dir.read("log"), "012");
    EXPECT_EQ(capture.str(), "0");
}

TEST_F(LogTest, EachInsertionIsOnePieceAndEmptyTextIsMarked)
{
    Log::open(dir.file("log"), true);
    const char* none = nullptr;
    LogRecord(2) << "a" << 5 << std::string() << none << "" << std::endl;
    LogRecord(2) << std::vector<std::string>{"x", ""} << std::endl;
    EXPECT_EQ(dir.read("log"), "a5~empty~empty~empty\n 'x' '~empty'\n");
}

TEST_F(LogTest, TraceDepthPrefixesStatementsInTheFileOnly)
{
    Log::open(dir.file("log"), true);
    Log::traceDepth = 2;
    test::StderrCapture console;
    LogRecord(0) << "deep" << std::endl;
    console.restore();
    EXPECT_EQ(dir.read("log"), "##deep\n");
    EXPECT_EQ(console.text(), "deep\n");
}

TEST_F(LogTest, SilencedConsoleGetsNothingNotEvenRawOutput)
{
    Log::consoleLevel = -1;
    test::StderrCapture console;
    LogRecord(0) << "text";
    LogRecord(0).writeRaw("raw", 3);
    console.restore();
    EXPECT_EQ(console.text(), "");
}

TEST_F(LogTest, RawOutputIsFilteredOutsideTheConsole)
{
    Log::open(dir.file("log"), true);
    const char bytes[] = {'a', '\t', 'b', '\xC3', '\xA9', '\n'};

    test::StderrCapture console;
    LogRecord(3).writeRaw(bytes, sizeof bytes);
    LogRecord(0).writeRaw(bytes, sizeof bytes);
    console.restore();

    EXPECT_EQ(console.text(), std::string(bytes, sizeof bytes));
    EXPECT_EQ(dir.read("log"), "ab\n");
    EXPECT_EQ(Log::mailBuffer.str(), "ab\n");
}

TEST_F(LogTest, OpenAppendsOrTruncatesWithPrivateModeAndKeepsUmask)
{
    const std::string path = dir.write("log", "old\n");
    Log::open(path, false);
    LogRecord(2) << "new\n";
    EXPECT_EQ(dir.read("log"), "old\nnew\n");

    Log::open(path, true);
    LogRecord(2) << "fresh\n";
    EXPECT_EQ(dir.read("log"), "fresh\n");

    mode_t previous = umask(0);
    Log::open(dir.file("created"), true);
    mode_t after = umask(previous);
    EXPECT_EQ(after, 0u);
    struct stat st;
    ASSERT_EQ(stat(dir.file("created").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, ReopeningLeavesTheFirstFileComplete)
{
    Log::open(dir.file("one"), true);
    LogRecord(2) << "first\n";
    Log::open(dir.file("two"), true);
    LogRecord(2) << "second\n";
    EXPECT_EQ(dir.read("one"), "first\n");
    EXPECT_EQ(dir.read("two"), "second\n");
    EXPECT_EQ(Log::getFileName(), dir.file("two"));
}

TEST_F(LogTest, PlantedEntriesAtTheLogPathAreRefusedAndUntouched)
{
    const std::string target = dir.write("target", "precious\n");
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string dangling = dir.file("dangling");
    ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dangling.c_str()), 0);
    const std::string hardlink = dir.file("hardlink");
    ASSERT_EQ(::link(target.c_str(), hardlink.c_str()), 0);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string& path : {link, dangling, hardlink, fifo}) {
        for (bool truncate : {true, false}) {
            Log::pendingBuffer << "pending\n";
            Log::open(path, truncate);
            LogRecord(2) << "written\n";
            EXPECT_EQ(dir.read("target"), "precious\n") << path;
        }
    }
    EXPECT_FALSE(boost::filesystem::exists(dir.file("nowhere")));
}

TEST_F(LogTest, AFileOwnedBySomebodyElseIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file away";
    const std::string path = dir.write("foreign", "theirs\n");
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    Log::open(path, true);
    LogRecord(2) << "mine\n";
    EXPECT_EQ(dir.read("foreign"), "theirs\n");
}

TEST_F(LogTest, LogFileIsCloseOnExec)
{
    Log::open(dir.file("log"), true);
    bool found = false;
    for (int fd = 3; fd < 1024; ++fd) {
        char target[PATH_MAX];
        std::string proc = "/proc/self/fd/" + std::to_string(fd);
        ssize_t n = readlink(proc.c_str(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        target[n] = '\0';
        if (dir.file("log") == target) {
            found = true;
            EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(LogTest, GetLogReturnsTheTailFromALineStart)
{
    Log::open(dir.file("log"), true);
    LogRecord(2) << "before the capture\n";
    Log::ConsoleMessages console;
    std::string line(99, 'x');
    for (int i = 0; i < 50; ++i)
        LogRecord(2) << line << "\n"; // 5000 bytes
    std::string tail = console.get_log(1000);
    EXPECT_EQ(tail.size(), 900u);
    EXPECT_EQ(tail.substr(0, 100), line + "\n");

    std::string all = console.get_log(100000);
    EXPECT_EQ(all.size(), 5000u);
}

TEST_F(LogTest, GetLogSkipsAtMost300CharactersOfAPartialLine)
{
    Log::open(dir.file("log"), true);
    Log::ConsoleMessages console;
    LogRecord(2) << std::string(2000, 'y');
    EXPECT_EQ(console.get_log(1000).size(), 700u);
}

TEST_F(LogTest, ConsoleCaptureIsHandedOutInChunks)
{
    Log::open(dir.file("log"), true);
    Log::consoleLevel = -1;
    Log::ConsoleMessages console;
    LogRecord(0) << std::string(300000, 'c');
    EXPECT_EQ(console.readConsole().size(), 262144u);
    EXPECT_EQ(console.readConsole().size(), 37856u);
    EXPECT_EQ(console.readConsole(), "");
    EXPECT_EQ(console.readConsoleStart().size(), 262144u);
    EXPECT_EQ(console.readConsole().size(), 37856u);
}

} // namespace
