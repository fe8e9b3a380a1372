#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <thread>
#include <unistd.h>

#include "progress/progress.h"
#include "progress/progress_record.h"
#include "progress/status_test_env.h"
#include "support/log_capture.h"

namespace {

struct CopyCase {
    const char* name;
    std::string text;
    std::string stored;
};

TEST(CopyBoundedTest, StoresAtMostSizeMinusOneBytesAndTerminates)
{
    const std::string embedded("ab\0cd", 5);
    const CopyCase cases[] = {
        {"short text", "abc", "abc"},
        {"exactly size - 1", "abcdefg", "abcdefg"},
        {"one byte over", "abcdefgh", "abcdefg"},
        {"far over", std::string(100, 'x'), std::string(7, 'x')},
        {"empty", "", ""},
        {"zero byte inside", embedded, "ab"},
    };
    for (const CopyCase& c : cases) {
        char field[9];
        std::memset(field, '#', sizeof field);
        copyBounded(field, c.text, 8);
        EXPECT_EQ(std::string(field), c.stored) << c.name;
        EXPECT_EQ(field[8], '#') << c.name << ": wrote past the field";
    }
}

TEST(CopyBoundedTest, ZeroByteInsideBlanksTheRestOfTheCopiedSpan)
{
    char field[8];
    std::memset(field, '#', sizeof field);
    copyBounded(field, std::string("ab\0cd", 5), 8);
    EXPECT_EQ(std::string(field, 6), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(field[6], '#');
}

TEST(CopyBoundedTest, ShorterTextLeavesTheOldTailBehindTheTerminator)
{
    char field[16];
    copyBounded(field, "a long title", sizeof field);
    copyBounded(field, "new", sizeof field);
    EXPECT_EQ(fieldText(field), "new");
    EXPECT_EQ(std::string(field + 4, 8), "ng title");
}

TEST(FieldTextTest, StopsAtTheFieldEndWithoutTerminator)
{
    char field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(fieldText(field), "abcd");
}

class ProgressShmTest : public ::testing::Test {
protected:
    test::StatusTestEnv env;

    // A segment of our own making under the test key, as a stranger would leave it.
    static int plantSegment(std::size_t size, int mode)
    {
        return shmget(ProgressShm::key, size, IPC_CREAT | IPC_EXCL | mode);
    }
};

TEST_F(ProgressShmTest, FirstAttachmentCreatesAPrivateZeroFilledSegment)
{
    ASSERT_FALSE(env.segmentExists());
    {
        ProgressShm shm;
        const ProgressRecord& record = *shm.data();
        EXPECT_EQ(record.stage, 0u);
        EXPECT_EQ(record.stageTotal, 0u);
        EXPECT_EQ(record.step, 0u);
        EXPECT_EQ(record.stepTotal, 0u);
        EXPECT_EQ(record.finished, 0);
        EXPECT_EQ(record.failed, 0);
        EXPECT_EQ(fieldText(record.stageTitle) + fieldText(record.stepText) + fieldText(record.errorText) +
                      fieldText(record.cookie),
                  "");
    }
    // What `ipcs -m` shows: the key, 20564 bytes, mode 600, owned by us.
    const int id = shmget(ProgressShm::key, 0, 0);
    ASSERT_GE(id, 0);
    struct shmid_ds status;
    ASSERT_EQ(shmctl(id, IPC_STAT, &status), 0);
    EXPECT_EQ(status.shm_perm.mode & 0777, 0600u);
    EXPECT_EQ(status.shm_segsz, 20564u);
    EXPECT_EQ(status.shm_perm.uid, geteuid());
    EXPECT_EQ(status.shm_perm.__key, ProgressShm::key);
    EXPECT_EQ(status.shm_nattch, 0u) << "an attachment outlived its ProgressShm";
}

TEST_F(ProgressShmTest, RecordCarriesOverBetweenAttachmentsAndCookieIsStored)
{
    {
        ProgressShm shm;
        shm.data()->step = 7;
    }
    Progress::setCookie("c00kie");
    ProgressShm shm;
    EXPECT_EQ(shm.data()->step, 7u);
    EXPECT_EQ(fieldText(shm.data()->cookie), "c00kie");
}

TEST_F(ProgressShmTest, DeleteFlagGivesTheNextAttachmentAFreshSegment)
{
    {
        ProgressShm shm;
        shm.data()->stage = 3;
        shm.setDeleteFlag();
    }
    EXPECT_FALSE(env.segmentExists());
    ProgressShm shm;
    EXPECT_EQ(shm.data()->stage, 0u);
}

struct Distrusted {
    const char* name;
    std::size_t size;
    int mode;
    uid_t owner; // 0: leave as created
    const char* why;
};

TEST_F(ProgressShmTest, SegmentOthersCouldTouchIsNotUsed)
{
    const Distrusted cases[] = {
        {"open to everybody", sizeof(ProgressRecord), 0666, 0, "its mode 666 lets other users in"},
        {"readable by the group", sizeof(ProgressRecord), 0640, 0, "its mode 640 lets other users in"},
        {"larger than the record", 30000, 0600, 0, "its size is 30000 bytes"},
        {"another user's", sizeof(ProgressRecord), 0600, 65534, "it belongs to uid 65534"},
    };
    for (const Distrusted& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != 0 && geteuid() != 0)
            continue; // only root can hand a segment to somebody else
        const int id = plantSegment(c.size, c.mode);
        ASSERT_GE(id, 0);
        if (c.owner != 0) {
            struct shmid_ds status;
            ASSERT_EQ(shmctl(id, IPC_STAT, &status), 0);
            status.shm_perm.uid = c.owner;
            ASSERT_EQ(shmctl(id, IPC_SET, &status), 0);
        }
        test::LogCapture log(1);
        {
            ProgressShm shm;
            shm.data()->stage = 99;
        }
        EXPECT_NE(log.text().find(std::string("is not used: ") + c.why), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("Remove status reporter feature will unavailable."), std::string::npos);

        void* planted = shmat(id, nullptr, SHM_RDONLY);
        ASSERT_NE(planted, reinterpret_cast<void*>(-1));
        EXPECT_EQ(static_cast<const ProgressRecord*>(planted)->stage, 0u) << "wrote into a distrusted segment";
        shmdt(planted);
        shmctl(id, IPC_RMID, nullptr);
    }
}

TEST_F(ProgressShmTest, SmallerSegmentFallsBackToOneProcessRecord)
{
    ASSERT_GE(plantSegment(100, 0600), 0);
    test::LogCapture log(0);
    {
        ProgressShm shm;
        shm.data()->step = 5;
    }
    EXPECT_EQ(log.text(), "Error: Can't create/access to shm segment: Invalid argument\n"
                          "Remove status reporter feature will unavailable.\n");
    // The second failed attachment of the process finds the first one's record.
    ProgressShm shm;
    EXPECT_EQ(shm.data()->step, 5u);
}

TEST_F(ProgressShmTest, ThreadsOfOneProcessTakeTurns)
{
    const int rounds = 2000;
    auto count = [rounds] {
        for (int i = 0; i < rounds; ++i) {
            ProgressShm shm;
            const uint32_t seen = shm.data()->step;
            std::this_thread::yield();
            shm.data()->step = seen + 1;
        }
    };
    std::thread a(count);
    std::thread b(count);
    a.join();
    b.join();
    ProgressShm shm;
    EXPECT_EQ(shm.data()->step, 2u * rounds);
}

} // namespace
