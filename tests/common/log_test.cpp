#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"
#include "common/private_file.h"
#include "support/file_size_limit.h"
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

// Counts how often it is formatted.
struct Formatted {
    int* count;
};
std::ostream& operator<<(std::ostream& out, const Formatted& value)
{
    ++*value.count;
    return out << "x";
}

// Trace lines run by the hundred thousand in a resolution: what no sink takes
// is not even formatted, and a sink that comes later is seen at once.
TEST_F(LogTest, PiecesNoSinkTakesAreNotFormatted)
{
    Log::consoleLevel = -1;
    Log::mailLevel = -1;
    int count = 0;
    LogRecord(3) << Formatted{&count} << std::endl;
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(Log::takes(3));
    EXPECT_TRUE(Log::takes(2)) << "the file level, before the file is open";

    std::ostringstream capture;
    Log::capture = &capture;
    Log::captureLevel = 3;
    EXPECT_TRUE(Log::takes(3));
    LogRecord(3) << Formatted{&count};
    Log::capture = nullptr;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(capture.str(), "x");
}

TEST_F(LogTest, EachInsertionIsOnePieceAndEmptyTextIsMarked)
{
    Log::open(dir.file("log"), true);
    const char* none = nullptr;
    LogRecord(2) << "a" << 5 << std::string() << none << "" << std::endl;
    LogRecord(2) << std::vector<std::string>{"x", ""} << std::endl;
    EXPECT_EQ(dir.read("log"), "a5~empty~empty~empty\n 'x' '~empty'\n");
}

TEST_F(LogTest, AStatementReachesTheFileWholeAtItsEndAndBeforeItsRawOutput)
{
    Log::open(dir.file("log"), true);
    {
        LogRecord record(2);
        record << "one " << 2;
        EXPECT_EQ(dir.read("log"), "") << "a statement is written once, at its end";
        record.writeRaw(" raw", 4);
        EXPECT_EQ(dir.read("log"), "one 2 raw") << "raw output keeps its place";
        record << " three" << std::endl;
    }
    EXPECT_EQ(dir.read("log"), "one 2 raw three\n");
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

// What may sit at the log's fixed name in a world-writable directory, and why
// it is refused.
struct Planted {
    const char* kind;
    const char* why;
};

const Planted plantedKinds[] = {
    {"symbolic link", "it is a symbolic link"},
    {"dangling symbolic link", "it is a symbolic link"},
    {"hard link", "it has another hard link"},
    {"fifo", "it is not a regular file"},
    {"foreign owner", "it is owned by user id 65534, not by this user"},
};

void plant(const test::TempDir& dir, const std::string& kind, const std::string& path)
{
    const std::string target = dir.write("target", "precious\n");
    if (kind == "symbolic link")
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    else if (kind == "dangling symbolic link")
        ASSERT_EQ(symlink(dir.file("nowhere").c_str(), path.c_str()), 0);
    else if (kind == "hard link")
        ASSERT_EQ(::link(target.c_str(), path.c_str()), 0);
    else if (kind == "fifo")
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    else if (kind == "foreign owner") {
        dir.write("quillmate3.log", "precious\n");
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
}

TEST_F(LogTest, ARefusedLogPathIsLeftAloneAndAPrivateFileTakesTheRun)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file away";
    for (const Planted& c : plantedKinds) {
        for (bool truncate : {true, false}) {
            resetLog();
            test::TempDir dir;
            const std::string path = dir.file("quillmate3.log");
            plant(dir, c.kind, path);
            Log::pendingBuffer << "banner\n";

            test::StderrCapture console;
            Log::open(path, truncate);
            LogRecord(2) << "written\n";
            console.restore();

            const std::string fallback = Log::getFileName();
            ASSERT_NE(fallback, path) << c.kind;
            EXPECT_EQ(fallback.size(), path.size() - std::string("log").size() + 6) << c.kind;
            EXPECT_EQ(fallback.rfind(dir.file("quillmate3."), 0), 0u) << c.kind << ": " << fallback;
            const std::string note = "Warning: the log file " + path + " is refused: " + c.why +
                                     "; this run logs to " + fallback + " instead\n";
            EXPECT_EQ(console.text(), note) << c.kind;
            EXPECT_EQ(test::TempDir::readFile(fallback), note + "banner\nwritten\n") << c.kind;
            struct stat st;
            ASSERT_EQ(lstat(fallback.c_str(), &st), 0) << c.kind;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.kind;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << c.kind;
            EXPECT_EQ(st.st_uid, geteuid()) << c.kind;

            // Nothing reached the planted entry or what it points at.
            EXPECT_EQ(dir.read("target"), "precious\n") << c.kind;
            EXPECT_FALSE(boost::filesystem::exists(dir.file("nowhere"))) << c.kind;
            if (std::string(c.kind) == "foreign owner") {
                EXPECT_EQ(dir.read("quillmate3.log"), "precious\n");
            }
            if (std::string(c.kind) == "fifo") {
                EXPECT_TRUE(boost::filesystem::is_other(path));
            }
        }
    }
}

TEST_F(LogTest, WithoutAnyFileTheRunSaysSoAndGoesOn)
{
    const std::string path = dir.file("missing/quillmate3.log");
    test::StderrCapture console;
    Log::open(path, true);
    LogRecord(2) << "dropped\n";
    LogRecord(0) << "console\n";
    console.restore();
    EXPECT_EQ(console.text(), "Warning: the log file " + path + " is refused: No such file or directory; "
                              "no other log file could be made (No such file or directory), this run writes no log\n"
                              "console\n");
}

// The limit stands for a full /tmp; the capture of standard error stays below it.
TEST_F(LogTest, AFileThatCannotBeWrittenIsSaidOnceOnStandardError)
{
    const std::string path = dir.file("quillmate3.log");
    const std::string line(99, 'x');
    test::StderrCapture console;
    {
        test::FileSizeLimit limit(4096);
        Log::open(path, true);
        for (int i = 0; i < 60; ++i)
            LogRecord(2) << line << "\n";
        LogRecord(0) << "console\n";
    }
    console.restore();
    EXPECT_EQ(console.text(), "Warning: the log file " + path + " cannot be written (" + systemErrorText(EFBIG) +
                                  "); this run logs nothing more to it\nconsole\n");
    EXPECT_LE(dir.read("quillmate3.log").size(), 4096u);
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
