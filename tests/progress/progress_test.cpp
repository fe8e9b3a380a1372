#include <gtest/gtest.h>

#include <string>

#include "common/lock.h"
#include "progress/progress.h"
#include "progress/progress_record.h"
#include "progress/status_test_env.h"
#include "support/log_capture.h"

namespace {

class ProgressTest : public ::testing::Test {
protected:
    static ProgressRecord read()
    {
        ProgressShm shm;
        return *shm.data();
    }

    test::StatusTestEnv env;
};

struct StageCase {
    uint32_t number;
    const char* id;
    const char* title;
};

TEST_F(ProgressTest, EachStageStoresItsIdAndTitleOutOfFour)
{
    const StageCase cases[] = {
        {0, "init", "Brimcore Installer was started"},
        {1, "prep", "Preparing the system"},
        {2, "resolv", "Resolving package"},
        {3, "download", "Downloading packages"},
        {4, "inst", "Applying changes to the system"},
    };
    for (const StageCase& c : cases) {
        Progress().step("old", "old step");
        Progress().fail("old failure");
        Progress().stage(c.number, 12);
        const ProgressRecord record = read();
        EXPECT_EQ(record.stage, c.number);
        EXPECT_EQ(record.stageTotal, 4u);
        EXPECT_EQ(record.stepTotal, 12u);
        EXPECT_EQ(fieldText(record.stageId), c.id);
        EXPECT_EQ(fieldText(record.stageTitle), c.title);
        EXPECT_EQ(record.step, 0u);
        EXPECT_EQ(fieldText(record.stepId) + fieldText(record.stepText), "");
        EXPECT_EQ(record.finished + record.failed, 0) << "a new stage clears both flags";
        EXPECT_EQ(fieldText(record.errorText), "old failure") << "but keeps the error text";
    }
}

TEST_F(ProgressTest, StageAndStepLogLines)
{
    test::LogCapture log(3);
    Progress().stage(3, 12);
    Progress().step("download", "File downloading a.rpm");
    EXPECT_EQ(log.text(), "Progress::stage: --- 3/4 (12 steps) Downloading packages\n"
                          "Progress::step: 1/12 File downloading a.rpm\n");
}

TEST_F(ProgressTest, UnknownStageCountsButKeepsTheNamesBefore)
{
    Progress().stage(2, 3);
    Progress().step("x", "y");
    test::LogCapture log(3);
    Progress().stage(5, 2);
    const ProgressRecord record = read();
    EXPECT_EQ(record.stage, 5u);
    EXPECT_EQ(record.stageTotal, 4u);
    EXPECT_EQ(record.stepTotal, 2u);
    EXPECT_EQ(record.step, 0u);
    EXPECT_EQ(fieldText(record.stepText), "");
    EXPECT_EQ(fieldText(record.stageId), "resolv");
    EXPECT_EQ(fieldText(record.stageTitle), "Resolving package");
    EXPECT_EQ(log.text(), "Progress::stage: --- 5/4 (2 steps) Resolving package\n");
}

TEST_F(ProgressTest, StepsBeyondTheAnnouncedCountRaiseTheTotal)
{
    Progress().stage(2, 3);
    const char* const expected[] = {"1/3", "2/3", "3/3", "4/4", "5/5"};
    for (const char* shown : expected) {
        Progress().step("s", "t");
        const ProgressRecord record = read();
        EXPECT_EQ(std::to_string(record.step) + "/" + std::to_string(record.stepTotal), shown);
    }
    Progress().stage(0, 0);
    Progress().step("check", "one");
    EXPECT_EQ(read().step, 1u);
    EXPECT_EQ(read().stepTotal, 1u);
}

TEST_F(ProgressTest, LongTextsAreStoredTruncatedButLoggedWhole)
{
    const std::string text(5000, 't');
    Progress().stage(1, 1);
    test::LogCapture log(3);
    Progress().step(std::string(100, 'i'), text);
    const ProgressRecord record = read();
    EXPECT_EQ(fieldText(record.stepText), text.substr(0, 4095));
    EXPECT_EQ(fieldText(record.stepId), std::string(79, 'i'));
    EXPECT_EQ(log.text(), "Progress::step: 1/1 " + text + "\n");

    Progress().fail(std::string(9000, 'e'));
    EXPECT_EQ(fieldText(read().errorText), std::string(8095, 'e'));
}

TEST_F(ProgressTest, FinishAndFailOverwriteEachOther)
{
    Progress().stage(4, 2);
    Progress().step("installing_pkglist", "Installing");
    Progress().finish();
    Progress().fail("disk full");
    ProgressRecord record = read();
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(record.failed, 1);
    EXPECT_EQ(fieldText(record.errorText), "disk full");
    EXPECT_EQ(record.stage, 4u) << "a reader sees where the run failed";
    EXPECT_EQ(record.step, 1u);

    Progress().finish();
    record = read();
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(record.failed, 0);
    EXPECT_EQ(fieldText(record.errorText), "disk full");
}

TEST_F(ProgressTest, UnusableLockFileLosesTheReportButNotTheRun)
{
    const std::string saved = Lock::fileName;
    Lock::closeFile();
    Lock::fileName = "/nonexistent-brim-dir/installer.lock";
    test::LogCapture log(2);
    Progress().stage(1, 1);
    Progress().step("a", "b");
    Progress().finish();
    Progress().fail("f");
    Lock::closeFile();
    Lock::fileName = saved;
    const std::string text = log.text();
    for (const char* line : {"Progress::stage() was interrupted by exception\n",
                             "Progress::step() was interrupted by exception\n",
                             "Progress::finish() was interrupted by exception\n",
                             "Progress::fail() was interrupted by exception\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(read().stage, 0u);
}

} // namespace
