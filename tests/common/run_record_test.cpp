#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <pwd.h>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/messages.h"
#include "common/run_record.h"
#include "support/temp_dir.h"

namespace {

// Points the record into a directory of the test's own, made by the first write.
class RunRecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        saved = runrecord::directory();
        runrecord::directory() = dir.file("state");
    }
    void TearDown() override { runrecord::directory() = saved; }

    test::TempDir dir;
    std::string saved;
};

RunRecord sample()
{
    RunRecord record;
    record.products.push_back({"plumwick", "plumwick-1.0", {"base", "web"}, {"core"}, {"mail"},
                               {"prep plumwick/base #0123456789ab", "packages", "post plumwick/two words #abcdef012345+2",
                                "post plumwick/base 12"}});
    record.products.push_back({"other", "other-2.0", {"x"}, {}, {}, {}});
    return record;
}

bool operator==(const RunRecord::Product& a, const RunRecord::Product& b)
{
    return a.productId == b.productId && a.releaseId == b.releaseId && a.install == b.install &&
           a.upgrade == b.upgrade && a.remove == b.remove && a.done == b.done;
}

RunRecord parsed(const std::string& text)
{
    RunRecord record;
    std::string why;
    EXPECT_TRUE(runrecord::fromText(text, record, why)) << why;
    return record;
}

TEST(RunRecordText, ComesBackAsItWasWritten)
{
    const RunRecord record = sample();
    const RunRecord back = parsed(runrecord::toText(record));
    ASSERT_EQ(2u, back.products.size());
    EXPECT_TRUE(back.products[0] == record.products[0]);
    EXPECT_TRUE(back.products[1] == record.products[1]);
}

// Whatever the current code writes is read back, control characters in a
// value too (they are escaped where they are printed, not here).
TEST(RunRecordText, WhatToTextWritesIsRead)
{
    RunRecord odd;
    odd.products.push_back({"\x1b[2Jp", "p-1\x07", {"b\x1b]0;x"}, {}, {}, {"post p/two words 3"}});
    const RunRecord back = parsed(runrecord::toText(odd));
    ASSERT_EQ(1u, back.products.size());
    EXPECT_TRUE(back.products[0] == odd.products[0]);
    EXPECT_TRUE(parsed(runrecord::toText(RunRecord())).products.empty());
}

// Action steps are named by a digest of their command (and an ordinal among
// identical ones), or by their place as earlier installers wrote them.
TEST(RunRecordText, StepsAreTheFormsTheInstallerWrites)
{
    const struct {
        const char* step;
        bool read;
    } cases[] = {
        {"post p/base 3", true},
        {"post p/web #0123456789ab", true},
        {"post p/web #0123456789ab+1", true},
        {"prep p/two words #0123456789ab", true},
        {"post p/base #0123456789AB", false},
        {"post p/base #0123456789a", false},
        {"post p/base #0123456789ab+", false},
        {"post p/base #0123456789ab+1x", false},
        {"prep p/base x1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        RunRecord record;
        std::string why;
        EXPECT_EQ(c.read, runrecord::fromText(std::string("# brimcore run in progress\nproduct\tp\tp-1\ndone\tp\t") +
                                                  c.step + "\n",
                                              record, why))
            << why;
    }
}

// One line the installer does not write and nothing of the record is taken:
// valid-looking lines after garbage steer no run.
TEST(RunRecordText, ALineTheInstallerDoesNotWriteRefusesTheWholeRecord)
{
    Messages::setLocale("en_US");
    const std::string head = "# brimcore run in progress\n";
    const std::string plumwick = "product\tplumwick\tplumwick-2.0\n";
    const struct {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"empty", "", 1},
        {"no first line", plumwick, 1},
        {"first line alone without its end", "# brimcore run in progress", 1},
        {"garbage before valid lines",
         head + "\x01\x02\xff garbage\n" + plumwick + "install\tplumwick\tbase\ndone\tplumwick\tpackages\n", 2},
        {"an unknown key", head + plumwick + "installed\tplumwick\tbase\n", 3},
        {"two fields", head + plumwick + "install\tplumwick\n", 3},
        {"four fields", head + plumwick + "install\tplumwick\tbase\textra\n", 3},
        {"an empty value", head + "product\tplumwick\t\n", 2},
        {"a product named twice", head + plumwick + "product\tplumwick\tplumwick-1.0\n", 3},
        {"a line of a product not named before", head + "install\tplumwick\tbase\n" + plumwick, 2},
        {"a step without its number", head + plumwick + "done\tplumwick\tprep plumwick/base\n", 3},
        {"a step of no known kind", head + plumwick + "done\tplumwick\tinstall everything\n", 3},
        {"a carriage return", head + "product\tplumwick\tplumwick-2.0\r\n", 2},
        {"an empty line", head + plumwick + "\n" + "install\tplumwick\tbase\n", 3},
        {"a last line cut short", head + plumwick + "install\tplumwick\tba", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunRecord record;
        record.products.push_back({"stale", "stale-1", {}, {}, {}, {}});
        std::string why;
        EXPECT_FALSE(runrecord::fromText(c.text, record, why));
        EXPECT_TRUE(record.products.empty());
        EXPECT_EQ("its line " + std::to_string(c.line) + " is not one the installer writes", why);
    }
}

// Reading takes time linear in the record's lines (a search per line took
// minutes for 200,000 products): four times the products, about four times
// the time, where a search per line would take sixteen. Best of three each,
// against a busy machine.
TEST(RunRecordText, ManyProductsAreReadInLinearTime)
{
    const auto bestTime = [](int count) {
        std::string text = "# brimcore run in progress\n";
        for (int i = 0; i < count; ++i)
            text += "product\tp" + std::to_string(i) + "\tr\ndone\tp" + std::to_string(i) + "\tpackages\n";
        std::chrono::steady_clock::duration best = std::chrono::hours(1);
        for (int round = 0; round < 3; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const RunRecord record = parsed(text);
            best = std::min(best, std::chrono::steady_clock::now() - start);
            EXPECT_EQ(static_cast<std::size_t>(count), record.products.size());
        }
        return best;
    };
    const auto small = bestTime(25000);
    const auto large = bestTime(100000);
    EXPECT_LT(large, small * 9) << std::chrono::duration_cast<std::chrono::milliseconds>(small).count() << " ms, "
                                << std::chrono::duration_cast<std::chrono::milliseconds>(large).count() << " ms";
}

TEST(RunRecordText, AValueThatWouldBreakItsLineIsLeftOut)
{
    RunRecord record;
    record.products.push_back({"p", "p-1", {"good", "bad\nproduct\tevil\tx"}, {}, {}, {"packages"}});
    record.products.push_back({"q\tr", "q-1", {}, {}, {}, {}});
    const RunRecord back = parsed(runrecord::toText(record));
    ASSERT_EQ(1u, back.products.size());
    EXPECT_EQ(std::vector<std::string>{"good"}, back.products[0].install);
}

TEST(RunRecordText, LastStepTokens)
{
    const struct {
        std::vector<std::string> done;
        const char* token;
    } cases[] = {
        {{}, "none"},
        {{"prep p/base 0"}, "pre-action"},
        {{"prep p/base 0", "packages"}, "packages"},
        {{"packages", "post p/web 1"}, "post-action"},
        {{"packages", "micro-updates"}, "micro-updates"},
    };
    for (const auto& c : cases) {
        RunRecord::Product product{"p", "p-1", {}, {}, {}, c.done};
        EXPECT_EQ(c.token, runrecord::lastStepToken(product));
    }
}

TEST_F(RunRecordFile, IsWrittenForRootAloneReadBackAndRemoved)
{
    RunRecord record;
    std::string why;
    EXPECT_FALSE(runrecord::read(record, why));
    EXPECT_EQ("", why);

    ASSERT_TRUE(runrecord::write(sample(), why)) << why;
    struct stat status;
    ASSERT_EQ(0, ::stat(runrecord::path().c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 07777);

    ASSERT_TRUE(runrecord::read(record, why)) << why;
    ASSERT_EQ(2u, record.products.size());
    EXPECT_TRUE(record.products[0] == sample().products[0]);

    // A second write replaces the first whole.
    RunRecord shorter;
    shorter.products.push_back(sample().products[1]);
    ASSERT_TRUE(runrecord::write(shorter, why)) << why;
    ASSERT_TRUE(runrecord::read(record, why));
    ASSERT_EQ(1u, record.products.size());
    EXPECT_EQ("other", record.products[0].productId);

    EXPECT_TRUE(runrecord::remove(why));
    EXPECT_FALSE(runrecord::read(record, why));
    EXPECT_EQ("", why);
    EXPECT_TRUE(runrecord::remove(why));
}

TEST_F(RunRecordFile, ALinkAtItsPlaceIsNeitherFollowedNorReplaced)
{
    dir.write("elsewhere", "product\tp\tp-1\n");
    boost::filesystem::create_directory(runrecord::directory());
    boost::filesystem::create_symlink(dir.file("elsewhere"), runrecord::path());
    RunRecord record;
    std::string why;
    EXPECT_FALSE(runrecord::read(record, why));
    EXPECT_EQ("it is a symbolic link", why);
    EXPECT_FALSE(runrecord::write(sample(), why));
    EXPECT_EQ("product\tp\tp-1\n", dir.read("elsewhere"));
}

// A file at the record's place that the installer did not write as it
// writes it is not read: it is left as it is, and `why` says what is wrong.
// A FIFO must not hang the reader.
TEST_F(RunRecordFile, AFileThatCannotBeTrustedIsNotRead)
{
    const std::string valid = runrecord::toText(sample());
    const struct passwd* nobody = ::getpwnam("nobody");
    const struct {
        const char* what;
        std::string content;
        mode_t mode;
        bool otherOwner;
        std::string why;
    } cases[] = {
        {"writable by all", valid, 0666, false, "users other than its owner may write to it"},
        {"writable by the group", valid, 0620, false, "users other than its owner may write to it"},
        {"another user's", valid, 0600, true, "it belongs to the user ID "},
        {"larger than the cap", valid + std::string(runrecord::maxSize, 'x'), 0600, false,
         "it is larger than 262144 bytes"},
        {"garbage", "# brimcore run in progress\nproduct\tp\tp-1\n\x1b[31m\n", 0600, false,
         "its line 3 is not one the installer writes"},
    };
    boost::filesystem::create_directory(runrecord::directory());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && (::geteuid() != 0 || !nobody))
            continue;
        dir.write("state/run-in-progress", c.content);
        ASSERT_EQ(0, ::chmod(runrecord::path().c_str(), c.mode));
        ASSERT_EQ(0, c.otherOwner ? ::chown(runrecord::path().c_str(), nobody->pw_uid, nobody->pw_gid)
                                  : ::chown(runrecord::path().c_str(), ::geteuid(), ::getegid()));
        RunRecord record;
        std::string why;
        EXPECT_FALSE(runrecord::read(record, why));
        EXPECT_TRUE(record.products.empty());
        EXPECT_EQ(0u, why.find(c.why)) << why;
        EXPECT_EQ(c.content, dir.read("state/run-in-progress"));
    }

    // A FIFO: should the reader block, a writer's open and close lets it go,
    // and the test fails instead of hanging.
    ASSERT_EQ(0, ::unlink(runrecord::path().c_str()));
    ASSERT_EQ(0, ::mkfifo(runrecord::path().c_str(), 0600));
    std::future<std::string> reading = std::async(std::launch::async, [] {
        RunRecord record;
        std::string why;
        runrecord::read(record, why);
        return why;
    });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading the record blocked on a FIFO";
        const int writer = ::open(runrecord::path().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_EQ("it is not a regular file", reading.get());
}

TEST_F(RunRecordFile, ARecordAtTheCapIsRead)
{
    const std::string start = "# brimcore run in progress\nproduct\tp\tp-1\ninstall\tp\t";
    const std::string text = start + std::string(runrecord::maxSize - start.size() - 1, 'c') + "\n";
    boost::filesystem::create_directory(runrecord::directory());
    dir.write("state/run-in-progress", text);
    ASSERT_EQ(0, ::chmod(runrecord::path().c_str(), 0600));
    RunRecord record;
    std::string why;
    ASSERT_TRUE(runrecord::read(record, why)) << why;
    ASSERT_EQ(1u, record.products.size());
    EXPECT_EQ(runrecord::maxSize - start.size() - 1, record.products[0].install.at(0).size());
}

} // namespace
