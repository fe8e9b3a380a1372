#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/log.h"
#include "common/md5.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_checked_binary.h"
#include "run/self_upgrade_fixture.h"
#include "run/self_upgrade_record.h"
#include "run/self_upgrade_restart.h"
#include "support/log_capture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class StartupTest : public test::SelfUpgradeTest {
protected:
    StartupTest() : log(3) { setArguments({dir.file("running_installer"), "--batch", "--install"}); }

    std::string marker() const { return dir.file("marker"); }
    bool cachedExists() const { return boost::filesystem::exists(cached()); }

    test::LogCapture log;
};

TEST_F(StartupTest, AMissingCacheIsNotCreated)
{
    SelfUpgrade::runFromCacheIfNewer();
    EXPECT_FALSE(boost::filesystem::exists(dir.file("cache")));
    EXPECT_THAT(log.text(), HasSubstr("DEBUG: SelfUpgrade: unable to get status of cache directory.\n"));
}

TEST_F(StartupTest, AnUnsafeCacheIsNeverUsed)
{
    boost::filesystem::create_directories(dir.file("elsewhere"));
    const struct {
        const char* what;
        std::string command;
    } cases[] = {
        {"mode 0775", "chmod 0775 cache"},
        {"mode 0757", "chmod 0757 cache"},
        {"foreign owner", "chown 65534 cache"},
        {"symbolic link", "mv cache elsewhere/real && ln -s elsewhere/real cache"},
    };
    for (const auto& c : cases) {
        boost::filesystem::remove_all(dir.file("cache"));
        boost::filesystem::remove_all(dir.file("elsewhere/real"));
        putInCache(test::fakeInstaller("9.0", marker()));
        ASSERT_EQ(std::system(("cd " + dir.path() + " && " + c.command).c_str()), 0) << c.what;
        log.clear();
        SelfUpgrade::runFromCacheIfNewer();
        EXPECT_THAT(log.text(), HasSubstr("DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.\n"))
            << c.what;
        EXPECT_THAT(log.text(), Not(HasSubstr("search cached QM binary"))) << c.what;
    }
}

TEST_F(StartupTest, ChecksThatEndInReturnLeaveTheCacheAlone)
{
    const struct {
        const char* what;
        bool binary;
        bool checksum;
        const char* line;
    } cases[] = {
        {"no binary", false, false, "DEBUG: SelfUpgrade: not exists, return \n"},
        {"no checksum file", true, false, "DEBUG: SelfUpgrade: md5sum file is not exists, return \n"},
    };
    for (const auto& c : cases) {
        boost::filesystem::remove_all(dir.file("cache"));
        SelfUpgrade::getCacheDir();
        if (c.binary)
            putInCache(test::fakeInstaller("9.0", marker()), c.checksum);
        log.clear();
        SelfUpgrade::runFromCacheIfNewer();
        EXPECT_THAT(log.text(), HasSubstr(c.line)) << c.what;
        EXPECT_EQ(cachedExists(), c.binary) << c.what;
    }
    EXPECT_FALSE(boost::filesystem::exists(marker()));
}

TEST_F(StartupTest, ADigestMismatchIsNeitherRunNorDeleted)
{
    putInCache(test::fakeInstaller("9.0", marker()));
    dir.write("cache/" + SelfUpgrade::getBinaryName() + ".md5sum", "0123456789abcdef0123456789abcdef");
    SelfUpgrade::runFromCacheIfNewer();
    EXPECT_THAT(log.text(), HasSubstr("SelfUpgrade: md5 missmatch, do not execute this file.\n"));
    EXPECT_THAT(log.text(), Not(HasSubstr("version QM in cache")));
    EXPECT_TRUE(cachedExists());
    EXPECT_FALSE(boost::filesystem::exists(marker()));
}

TEST_F(StartupTest, ABlankChecksumFileEndsTheStart)
{
    putInCache(test::fakeInstaller("9.0", marker()));
    dir.write("cache/" + SelfUpgrade::getBinaryName() + ".md5sum", "  \n");
    try {
        SelfUpgrade::runFromCacheIfNewer();
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_THAT(e.getText(), HasSubstr("Unable to download the MD5 sum for the new Brimcore Installer binary."));
    }
}

TEST_F(StartupTest, AnOlderOrEqualCachedVersionIsDeleted)
{
    for (const char* version : {"3.14.0", "3.2"}) {
        putInCache(test::fakeInstaller(version, marker()));
        log.clear();
        SelfUpgrade::runFromCacheIfNewer();
        EXPECT_THAT(log.text(), HasSubstr(std::string("DEBUG: SelfUpgrade: version QM in cache is ") + version));
        EXPECT_THAT(log.text(), HasSubstr("DEBUG: SelfUpgrade: not execute from cache, clean it.\n"));
        EXPECT_FALSE(cachedExists()) << version;
        EXPECT_TRUE(boost::filesystem::exists(cached() + ".md5sum")) << version;
    }
    EXPECT_FALSE(boost::filesystem::exists(marker()));
}

TEST_F(StartupTest, ABinaryThatCannotAnswerStaysInTheCache)
{
    putInCache("#!/bin/sh\nexit 1\n");
    SelfUpgrade::runFromCacheIfNewer();
    EXPECT_THAT(log.text(), HasSubstr("Warning: unable to get version from QM executable " + cached() + "\n"));
    EXPECT_TRUE(cachedExists());
}

TEST_F(StartupTest, TheCachedBinaryItselfSkipsTheCheck)
{
    putInCache(test::fakeInstaller("9.0", marker()));
    setArguments({cached(), "--batch"});
    SelfUpgrade::runFromCacheIfNewer();
    EXPECT_THAT(log.text(), HasSubstr("DEBUG: SelfUpgrade: already runing from cache.\n"));
    EXPECT_THAT(log.text(), Not(HasSubstr("version QM in cache")));
}

// The switch replaces the process: it happens in a child of the test.
TEST_F(StartupTest, ANewerCachedVersionTakesOverWithTheSameArguments)
{
    putInCache(test::fakeInstaller("3.14.1", marker()));
    EXPECT_EXIT(
        {
            SelfUpgrade::runFromCacheIfNewer();
            std::_Exit(42);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::TempDir::readFile(marker()), "ran --batch --install\n");
}

TEST_F(StartupTest, AFileSwappedInAfterTheCheckIsNotWhatRuns)
{
    putInCache(test::fakeInstaller("9.0", marker(), "checked"));
    const SelfUpgrade::CheckedBinary binary(cached());
    ASSERT_TRUE(binary.matches(md5File(cached())));

    // Someone puts another file in its place once the check is done.
    const std::string other = executable("other", test::fakeInstaller("6.6.6", marker(), "swapped"));
    ASSERT_EQ(std::rename(other.c_str(), cached().c_str()), 0);

    EXPECT_EQ(binary.version(), "9.0");
    EXPECT_EXIT(SelfUpgrade::restartFrom(binary, SelfUpgrade::savedArgumentVector()), ::testing::ExitedWithCode(0),
                "");
    EXPECT_EQ(test::TempDir::readFile(marker()), "checked --batch --install\n");
}

TEST_F(StartupTest, RestartRefusesABinaryThatDoesNotMatchTheCatalogue)
{
    putInCache(test::fakeInstaller("9.0", marker()));
    SelfUpgrade::requiredInstaller().md5 = "0123456789abcdef0123456789abcdef";
    EXPECT_EXIT(SelfUpgrade::restart(SelfUpgrade::savedArgumentVector()), ::testing::ExitedWithCode(1),
                "Can't re-run Quillmate: ");
    EXPECT_FALSE(boost::filesystem::exists(marker()));

    // With the catalogue's digest it runs, and the log shows no password.
    SelfUpgrade::requiredInstaller().md5 = md5File(cached());
    setArguments({"brimcore_installer", "--proxy-password", "s3cret-word"});
    EXPECT_EXIT(
        {
            Log::fileLevel = 3;
            Log::open(dir.file("restart.log"), true);
            SelfUpgrade::restart(SelfUpgrade::savedArgumentVector());
        },
        ::testing::ExitedWithCode(0), "");
    // The password goes over in the environment, never as an argument.
    EXPECT_EQ(test::TempDir::readFile(marker()), "ran\n");
    const std::string logged = dir.read("restart.log");
    EXPECT_THAT(logged, HasSubstr("DEBUG: try to do execv with following args: '" + cached() + "'\n"));
    EXPECT_THAT(logged, Not(HasSubstr("s3cret-word")));
}

} // namespace
