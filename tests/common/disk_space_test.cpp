#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <sys/vfs.h>
#include <vector>

#include "common/disk_space.h"
#include "common/messages.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

const std::string heading = "Following amount of diskpace required in directories:\n";

// What the fake statfs answers for one path; a path it does not know fails with ENOENT.
struct FakeFs {
    int id;
    long blockSize;
    unsigned long available;
};

class FakeStatfs {
public:
    explicit FakeStatfs(std::map<std::string, FakeFs> table) : table_(std::move(table)) {}

    StatfsCall call()
    {
        return [this](const char* path, struct statfs* result) {
            asked.push_back(path);
            auto found = table_.find(path);
            if (found == table_.end()) {
                errno = ENOENT;
                return -1;
            }
            std::memset(result, 0, sizeof(*result));
            std::memcpy(&result->f_fsid, &found->second.id, sizeof(found->second.id));
            result->f_bsize = found->second.blockSize;
            result->f_bavail = found->second.available;
            // Numbers the report must not use.
            result->f_bfree = found->second.available * 2 + 7;
            result->f_frsize = 1;
            return 0;
        };
    }

    std::vector<std::string> asked;

private:
    std::map<std::string, FakeFs> table_;
};

class DiskSpaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLocale_ = Messages::getLocale();
        Messages::setLocale("en_US");
    }
    void TearDown() override { Messages::setLocale(savedLocale_); }

private:
    std::string savedLocale_;
};

const std::uint64_t MB = 1024;

TEST_F(DiskSpaceTest, ReportGroupsDirectoriesByFilesystemAndComparesTotals)
{
    struct Case {
        const char* name;
        std::map<std::string, FakeFs> filesystems;
        DiskRequirements requirements;
        std::string expected;
        bool enough;
    };
    const std::vector<Case> cases = {
        {"one file system, short",
         {{"/opt", {1, 4096, 63488}}, {"/var", {1, 4096, 63488}}},
         {{"/opt", 100 * MB}, {"/var", 200 * MB}},
         heading + "/opt: 100.00 Mb.\n/var: 200.00 Mb.\nTotal required: 300.00 Mb, available 248.00 Mb.\n"
                   "You need to free up 52.00 Mb.\n\n",
         false},
        {"block count rounded down to a multiple of 1024 first",
         {{"/opt", {1, 4096, 64000}}, {"/var", {1, 4096, 64000}}},
         {{"/opt", 100 * MB}, {"/var", 200 * MB}},
         heading + "/opt: 100.00 Mb.\n/var: 200.00 Mb.\nTotal required: 300.00 Mb, available 248.00 Mb.\n"
                   "You need to free up 52.00 Mb.\n\n",
         false},
        {"two file systems, enough each",
         {{"/opt", {1, 4096, 1024 * 100}}, {"/var", {2, 1024, 1024 * 300}}},
         {{"/opt", 100 * MB}, {"/var", 200 * MB}},
         heading + "/opt: 100.00 Mb.\nTotal required: 100.00 Mb, available 400.00 Mb.\n\n" + heading +
             "/var: 200.00 Mb.\nTotal required: 200.00 Mb, available 300.00 Mb.\n\n",
         true},
        {"exactly enough is enough",
         {{"/opt", {1, 1024, 1024 * 100}}},
         {{"/opt", 100 * MB}},
         heading + "/opt: 100.00 Mb.\nTotal required: 100.00 Mb, available 100.00 Mb.\n\n",
         true},
        {"fractions of a megabyte",
         {{"/opt", {1, 1024, 0}}},
         {{"/opt", 1536}},
         heading + "/opt: 1.50 Mb.\nTotal required: 1.50 Mb, available 0.00 Mb.\nYou need to free up 1.50 Mb.\n\n",
         false},
        {"only a requirement of 0 still makes its group",
         {{"/srv", {3, 4096, 2048}}},
         {{"/srv", 0}},
         heading + "Total required: 0.00 Mb, available 8.00 Mb.\n\n",
         true},
        {"a requirement of 0 gets no line but shares the group",
         {{"/opt", {1, 4096, 2048}}, {"/usr", {1, 4096, 2048}}},
         {{"/opt", 0}, {"/usr", 4 * MB}},
         heading + "/usr: 4.00 Mb.\nTotal required: 4.00 Mb, available 8.00 Mb.\n\n",
         true},
        {"a group short while another has room",
         {{"/a", {1, 4096, 1024}}, {"/b", {2, 4096, 0}}},
         {{"/a", 1 * MB}, {"/b", 1 * MB}},
         heading + "/a: 1.00 Mb.\nTotal required: 1.00 Mb, available 4.00 Mb.\n\n" + heading +
             "/b: 1.00 Mb.\nTotal required: 1.00 Mb, available 0.00 Mb.\nYou need to free up 1.00 Mb.\n\n",
         false},
        {"empty requirements", {}, {}, "", true},
        {"nothing measurable", {}, {{"/missing", 500 * MB}}, "", true},
    };
    for (const Case& c : cases) {
        test::LogCapture log(0);
        FakeStatfs fake(c.filesystems);
        std::ostringstream out;
        EXPECT_EQ(diskSpaceReport(c.requirements, out, fake.call()), c.enough) << c.name;
        EXPECT_EQ(out.str(), c.expected) << c.name;
    }
}

TEST_F(DiskSpaceTest, UnmeasurableDirectoryIsWarnedAndLeftOut)
{
    test::LogCapture log(0);
    FakeStatfs fake({{"/opt", {1, 4096, 0}}});
    std::ostringstream out;
    // Short of space only in the directory that cannot be measured: still true.
    EXPECT_TRUE(diskSpaceReport({{"/new/dir", 900 * MB}, {"/opt", 0}}, out, fake.call()));
    EXPECT_EQ(out.str(), heading + "Total required: 0.00 Mb, available 0.00 Mb.\n\n");
    EXPECT_EQ(log.text(), "Warning! Unable to determine the amount of free disk space: No such file or directory\n");
}

TEST_F(DiskSpaceTest, GroupsKeepOrderMetAndFreeSpaceOfFirstDirectory)
{
    test::LogCapture log(0);
    FakeStatfs fake({{"/a", {7, 4096, 4096}}, {"/b", {9, 4096, 1024}}, {"/c", {7, 4096, 99999}}});
    std::vector<FilesystemGroup> groups(1);
    groups[0].directories = {"/earlier"};
    groupDirectoriesByFilesystem({"/a", "/b", "/gone", "/c"}, groups, fake.call());

    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].directories, std::vector<std::string>({"/earlier"}));
    EXPECT_EQ(groups[1].directories, std::vector<std::string>({"/a", "/c"}));
    EXPECT_EQ(groups[1].freeKiB, 4u * 4096);
    EXPECT_EQ(groups[2].directories, std::vector<std::string>({"/b"}));
    EXPECT_EQ(groups[2].freeKiB, 4096u);
    EXPECT_NE(log.text().find("No such file or directory"), std::string::npos);
}

TEST_F(DiskSpaceTest, FreeSpaceScalesBlockSizeFirst)
{
    struct Case {
        long blockSize;
        unsigned long available;
        std::uint64_t expected;
    };
    const std::vector<Case> cases = {
        {4096, 1000, 4000},
        {1024, 63, 63},
        {512, 1000000, 0}, // block size below 1 KiB counts as nothing
        {4096, 5000000000ul, 20000000000ull},
    };
    for (const Case& c : cases) {
        FakeStatfs fake({{"/x", {1, c.blockSize, c.available}}});
        EXPECT_EQ(freeDiskSpaceKiB("/x", fake.call()), c.expected) << c.blockSize << " " << c.available;
    }

    test::LogCapture log(0);
    FakeStatfs none({});
    EXPECT_EQ(freeDiskSpaceKiB("/nowhere", none.call()), 0u);
    EXPECT_EQ(log.text(), "Warning! Unable to determine the amount of free disk space: No such file or directory\n");
}

TEST_F(DiskSpaceTest, RealFilesystemGroupsDirectoriesOfOneTree)
{
    test::TempDir dir;
    test::LogCapture log(0);
    boost::filesystem::create_directory(dir.file("a"));
    boost::filesystem::create_directory(dir.file("b"));
    std::vector<FilesystemGroup> groups;
    groupDirectoriesByFilesystem({dir.file("a"), dir.file("missing"), dir.file("b")}, groups);

    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].directories, std::vector<std::string>({dir.file("a"), dir.file("b")}));
    EXPECT_NE(log.text().find("Unable to determine"), std::string::npos);
}

} // namespace
