#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

#include "common/error.h"
#include "common/file_has_line.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/process_helpers.h"
#include "common/sockaddr_text.h"
#include "support/failure.h"
#include "support/temp_dir.h"

namespace {

TEST(StringsFileHasLine, ComparesTrimmedLines)
{
    test::TempDir dir;
    const std::string path = dir.write("conf", "# comment\n  deb http://mirror/ stable main \t\nlast line");
    struct Case {
        const char* wanted;
        bool found;
    } cases[] = {
        {"deb http://mirror/ stable main", true},
        {"  deb http://mirror/ stable main\n", true},
        {"last line", true},
        {"# comment", true},
        {"deb http://mirror/", false},
        {"deb  http://mirror/ stable main", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileHasLine(path, c.wanted), c.found) << c.wanted;
}

TEST(StringsFileHasLine, LongLinesArriveInPieces)
{
    test::TempDir dir;
    const std::string head(4095, 'a');
    const std::string path = dir.write("long", head + "tail\n");
    EXPECT_TRUE(fileHasLine(path, head));
    EXPECT_TRUE(fileHasLine(path, "tail"));
    EXPECT_FALSE(fileHasLine(path, "atail"));
    // The wanted text is cut to the same 4,095 characters.
    EXPECT_TRUE(fileHasLine(path, head + "ignored"));
}

TEST(StringsFileHasLine, MissingFileIsAnError)
{
    test::TempDir dir;
    const std::string path = dir.file("missing");
    EXPECT_EQ(test::failureOf([&] { fileHasLine(path, "x"); }),
              formatMessage("err_fileread1", path, systemErrorText(ENOENT)) + "\n");
}

std::string numericAddress(const char* host)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0)
        return "lookup failed";
    std::string text = sockaddrToString(found);
    freeaddrinfo(found);
    return text;
}

TEST(StringsSockaddr, NumericTextOfBothFamilies)
{
    EXPECT_EQ(numericAddress("192.168.10.1"), "192.168.10.1");
    EXPECT_EQ(numericAddress("::1"), "::1");
    EXPECT_EQ(numericAddress("2001:DB8:0:0:0:0:0:FF"), "2001:db8::ff");

    sockaddr_storage storage;
    std::memset(&storage, 0, sizeof storage);
    addrinfo unix;
    std::memset(&unix, 0, sizeof unix);
    unix.ai_family = AF_UNIX;
    unix.ai_addr = reinterpret_cast<sockaddr*>(&storage);
    error e(error::e_user, error::r_none, error::s_stable, error::su_none);
    EXPECT_EQ(test::failureOf([&] { sockaddrToString(&unix); }, &e), "Unknown protocol family 1\n");
    EXPECT_EQ(e.getClass(), 0);
}

TEST(StringsEnvironment, SetGetUnset)
{
    const std::string name = "BRIM_STRINGS_TEST_VARIABLE";
    EXPECT_EQ(getEnv(name), "");
    EXPECT_EQ(setEnv(name, "one"), 0);
    EXPECT_EQ(getEnv(name), "one");
    EXPECT_EQ(setEnv(name, ""), 0);
    EXPECT_EQ(getEnv(name), "");
    EXPECT_EQ(setEnv(name, "two"), 0);
    EXPECT_EQ(unsetEnv(name), 0);
    EXPECT_EQ(getEnv(name), "");
    EXPECT_EQ(setEnv("A=B", "x"), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(StringsSleepAndOutput, SleepsAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    sleepMilliseconds(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    testing::internal::CaptureStdout();
    putCharFlush('.');
    putCharFlush('\xe9');
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ".\xe9");
}

} // namespace
