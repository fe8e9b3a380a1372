#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/file_lock_holder.h"
#include "support/temp_dir.h"
#include "system/dpkg_lock.h"

namespace {

class DpkgLockTest : public ::testing::Test {
protected:
    DpkgLockTest()
    {
        Messages::setLocale("en_US");
        admin.write("lock-frontend", "");
        admin.write("lock", "");
    }

    test::TempDir admin;
};

TEST_F(DpkgLockTest, FreeLocksAndMissingFilesAreNoHolder)
{
    DpkgLockHolder holder;
    EXPECT_FALSE(findDpkgLockHolder(admin.path(), holder));
    EXPECT_FALSE(findDpkgLockHolder(admin.file("missing"), holder));
    EXPECT_NO_THROW(checkDpkgUnlocked(admin.path()));
}

TEST_F(DpkgLockTest, NamesTheProcessHoldingEitherLock)
{
    for (const char* file : {"lock-frontend", "lock"}) {
        test::FileLockHolder other(admin.file(file), "unattended-upgr");
        DpkgLockHolder holder;
        ASSERT_TRUE(findDpkgLockHolder(admin.path(), holder)) << file;
        EXPECT_EQ(admin.file(file), holder.lockFile);
        EXPECT_EQ(other.pid(), holder.pid);
        EXPECT_EQ("unattended-upgr", holder.name);

        error e;
        EXPECT_EQ("The package database is locked by process " + std::to_string(other.pid()) +
                      " (unattended-upgr), for example by automatic upgrades. Nothing was changed. Run the "
                      "installation again when that process has finished. Lock file: " +
                      admin.file(file) + "\n",
                  test::failureOf([&] { checkDpkgUnlocked(admin.path()); }, &e));
        EXPECT_EQ(error::e_system, e.getClass());
        EXPECT_EQ(error::s_stable, e.getState());
    }
}

// An open-file-description lock has no owner pid, even when this process holds it.
TEST_F(DpkgLockTest, ALockWithoutOwnerStillCounts)
{
    const int fd = ::open(admin.file("lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(0, ::fcntl(fd, F_OFD_SETLK, &lock));

    DpkgLockHolder holder;
    EXPECT_TRUE(findDpkgLockHolder(admin.path(), holder));
    EXPECT_EQ(-1, holder.pid);
    EXPECT_EQ("", holder.name);
    EXPECT_NE(test::failureOf([&] { checkDpkgUnlocked(admin.path()); }).find("locked by process ? (?)"),
              std::string::npos);
    ::close(fd);
}

} // namespace
