#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/run_record.h"
#include "support/temp_dir.h"

namespace {

// Points the record into a directory of the test's own, made by the first write.
class RunRecordFile : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST(RunRecordText, ComesBackAsItWasWritten)
{
    const RunRecord record = sample();
    const RunRecord back = runrecord::fromText(runrecord::toText(record));
    ASSERT_EQ(2u, back.products.size());
    EXPECT_TRUE(back.products[0] == record.products[0]);
    EXPECT_TRUE(back.products[1] == record.products[1]);
}

TEST(RunRecordText, LinesThatMakeNoSenseAreSkipped)
{
    const RunRecord record = runrecord::fromText("# comment\n"
                                                 "product\tp\tp-1\n"
                                                 "garbage\n"
                                                 "install\tp\n"
                                                 "install\tunknown\tx\n"
                                                 "install\tp\tbase\textra\n"
                                                 "done\tp\tprep p/base\n"
                                                 "done\tp\tprep p/base x1\n"
                                                 "done\tp\tinstall everything\n"
                                                 "done\tp\tpost p/base 3\n"
                                                 "done\tp\tpost p/base #0123456789AB\n"
                                                 "done\tp\tpost p/base #0123456789a\n"
                                                 "done\tp\tpost p/base #0123456789ab+\n"
                                                 "done\tp\tpost p/base #0123456789ab+1x\n"
                                                 "done\tp\tpost p/web #0123456789ab+1\n"
                                                 "done\tp\tpackages\n"
                                                 "remove\tp\tmail");
    ASSERT_EQ(1u, record.products.size());
    const RunRecord::Product& p = record.products[0];
    EXPECT_TRUE(p.install.empty());
    EXPECT_EQ(std::vector<std::string>{"mail"}, p.remove);
    EXPECT_EQ((std::vector<std::string>{"post p/base 3", "post p/web #0123456789ab+1", "packages"}), p.done);
}

TEST(RunRecordText, AValueThatWouldBreakItsLineIsLeftOut)
{
    RunRecord record;
    record.products.push_back({"p", "p-1", {"good", "bad\nproduct\tevil\tx"}, {}, {}, {"packages"}});
    record.products.push_back({"q\tr", "q-1", {}, {}, {}, {}});
    const RunRecord back = runrecord::fromText(runrecord::toText(record));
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
    EXPECT_NE("", why);
    EXPECT_FALSE(runrecord::write(sample(), why));
    EXPECT_EQ("product\tp\tp-1\n", dir.read("elsewhere"));
}

// What the run names follows the record as it stands after an installation
// of its own failed; a record it cannot read changes nothing, and a product
// finished later leaves both lists.
TEST_F(RunRecordFile, FoundIsRefreshedFromTheRecordAndForgottenOnceFinished)
{
    std::string why;
    runrecord::setFoundAtStart({sample().products[1]});
    ASSERT_TRUE(runrecord::write(sample(), why)) << why;
    runrecord::noteUnfinishedHere({"plumwick"});
    runrecord::noteUnfinishedHere({"plumwick"});
    EXPECT_TRUE(runrecord::refreshFound(why)) << why;
    const std::vector<RunRecord::Product> found = runrecord::foundAtStart();
    ASSERT_EQ(2u, found.size());
    EXPECT_TRUE(sample().products[0] == found[0]);
    EXPECT_TRUE(sample().products[1] == found[1]);
    EXPECT_EQ(std::vector<std::string>{"plumwick"}, runrecord::unfinishedHere());

    ASSERT_TRUE(runrecord::remove(why)) << why;
    boost::filesystem::create_symlink(dir.file("elsewhere"), runrecord::path());
    EXPECT_FALSE(runrecord::refreshFound(why));
    EXPECT_NE("", why);
    EXPECT_EQ(2u, runrecord::foundAtStart().size());

    runrecord::forgetFound({"plumwick"});
    EXPECT_TRUE(runrecord::unfinishedHere().empty());
    ASSERT_EQ(1u, runrecord::foundAtStart().size());
    EXPECT_EQ("other", runrecord::foundAtStart()[0].productId);

    boost::filesystem::remove(runrecord::path());
    EXPECT_TRUE(runrecord::refreshFound(why)) << why;
    EXPECT_TRUE(runrecord::foundAtStart().empty());
}

} // namespace
