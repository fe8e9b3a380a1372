// The line a command's guard appends to the run record goes only into a record
// its reader trusts, whole, and reads back as the step done.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "common/messages.h"
#include "common/run_record.h"
#include "common/run_record_note.h"
#include "support/temp_dir.h"

namespace {

class RunRecordNoteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        saved = runrecord::directory();
        runrecord::directory() = dir.file("state");
        ::mkdir(runrecord::directory().c_str(), 0755);
    }
    void TearDown() override { runrecord::directory() = saved; }

    test::TempDir dir;
    std::string saved;
};

RunRecord withSteps(std::initializer_list<std::string> steps)
{
    RunRecord record;
    record.products.push_back({"plumwick", "plumwick-2.0", {"web"}, {}, {}, steps});
    return record;
}

const char* const postWeb = "post plumwick/web #0123456789ab";

TEST_F(RunRecordNoteFile, AppendedToATrustedRecordReadsBackAsTheStepDone)
{
    std::string why;
    ASSERT_TRUE(runrecord::write(withSteps({"prep plumwick/base #aaaaaaaaaaaa"}), why)) << why;

    EXPECT_TRUE(appendRunRecordNote(runrecord::doneNote("plumwick", postWeb)));
    EXPECT_TRUE(appendRunRecordNote(runrecord::doneNote("plumwick", "micro-update #bbbbbbbbbbbb")));

    RunRecord read;
    ASSERT_TRUE(runrecord::read(read, why)) << why;
    ASSERT_EQ(1u, read.products.size());
    EXPECT_EQ((std::vector<std::string>{"prep plumwick/base #aaaaaaaaaaaa", postWeb, "micro-update #bbbbbbbbbbbb"}),
              read.products[0].done);
    // A command's own step is no step of the run's: the last one stays the action.
    EXPECT_EQ("post-action", runrecord::lastStepToken(read.products[0]));
}

// Each case spoils the record's place in one way; the note leaves it as it was
// and makes no file where there was none.
TEST_F(RunRecordNoteFile, NothingIsAppendedWhereTheReaderWouldNotTrustTheRecord)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> spoil;
    };
    const std::string elsewhere = dir.file("elsewhere");
    const Case cases[] = {
        {"no record", [](const std::string& path) { ::unlink(path.c_str()); }},
        {"a link to a record",
         [&](const std::string& path) {
             ::rename(path.c_str(), elsewhere.c_str());
             ASSERT_EQ(0, ::symlink(elsewhere.c_str(), path.c_str()));
         }},
        {"writable by the group", [](const std::string& path) { ::chmod(path.c_str(), 0620); }},
        {"writable by others", [](const std::string& path) { ::chmod(path.c_str(), 0602); }},
        {"a last line without its end", [](const std::string& path) { ASSERT_EQ(0, ::truncate(path.c_str(), 40)); }},
        {"as large as a record may be",
         [](const std::string& path) { ASSERT_EQ(0, ::truncate(path.c_str(), runrecord::maxSize - 8)); }},
        {"a directory", [](const std::string& path) {
             ::unlink(path.c_str());
             ASSERT_EQ(0, ::mkdir(path.c_str(), 0700));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(elsewhere.c_str());
        ::unlink(runrecord::path().c_str());
        ::rmdir(runrecord::path().c_str());
        std::string why;
        ASSERT_TRUE(runrecord::write(withSteps({}), why)) << why;
        c.spoil(runrecord::path());
        const auto contents = [&] {
            struct stat status;
            const bool file = ::stat(runrecord::path().c_str(), &status) == 0 && S_ISREG(status.st_mode);
            return (file ? test::TempDir::readFile(runrecord::path()) : std::string("(none)")) + "|" +
                   test::TempDir::readFile(elsewhere);
        };
        const std::string before = contents();

        EXPECT_FALSE(appendRunRecordNote(runrecord::doneNote("plumwick", postWeb)));

        EXPECT_EQ(before, contents());
    }
    ::rmdir(runrecord::path().c_str());
    ::unlink(runrecord::path().c_str());
    EXPECT_FALSE(appendRunRecordNote(runrecord::doneNote("plumwick", postWeb)));
    EXPECT_NE(0, ::access(runrecord::path().c_str(), F_OK));
}

TEST(RunRecordNote, ANameTheRecordCannotHoldGivesNoNote)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", postWeb}, {"two\tfields", postWeb}, {"two\nlines", postWeb}, {"plumwick", "post web\n#0123456789ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        EXPECT_TRUE(runrecord::doneNote(c.first, c.second).empty());
    }
}

} // namespace
