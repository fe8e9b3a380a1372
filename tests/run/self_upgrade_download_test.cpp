#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/md5.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_fixture.h"
#include "run/self_upgrade_record.h"
#include "support/log_capture.h"
#include "system/http_test_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using SelfUpgrade::requiredInstaller;

const std::string unableLine = "The required version '4.0' was not found on the server.";

// The catalogue's tree with its installer directory, read in place or served
// over HTTP on the loopback.
class DownloadTest : public test::SelfUpgradeTest, public ::testing::WithParamInterface<bool> {
protected:
    DownloadTest() : log(3)
    {
        boost::filesystem::create_directories(dir.file("src/Brimcore_Installer"));
        dir.write("src/products.inf3", "<vendors/>");
        server.server.set_mount_point("/", dir.file("src"));
        requiredInstaller().version = "4.0";
        requiredInstaller().binaryDirectory = "Brimcore_Installer";
        requiredInstaller().binaryName = SelfUpgrade::getBinaryName();
    }

    bool overHttp() const { return GetParam(); }
    std::string source() const { return overHttp() ? server.url("products.inf3") : dir.file("src/products.inf3"); }

    // Offers `content` under `name` with a checksum file holding `checksum`
    // (its real digest when not given).
    std::string offer(const std::string& content, const std::string& name = SelfUpgrade::getBinaryName(),
                      const char* checksum = nullptr)
    {
        const std::string path = executable("src/Brimcore_Installer/" + name, content);
        dir.write("src/Brimcore_Installer/" + name + ".md5sum",
                  checksum ? std::string(checksum) : md5File(path) + "  " + name + "\n");
        return path;
    }
    int requests(const std::string& name) const { return server.requests("/Brimcore_Installer/" + name); }

    // The error text of a failing download; empty when it succeeds.
    std::string failure()
    {
        try {
            SelfUpgrade::download(source());
        } catch (const error& e) {
            return e.getText();
        }
        return std::string();
    }

    test::LogCapture log;
    test::HttpTestServer server;
};

TEST_P(DownloadTest, PutsTheCheckedBinaryIntoAPrivateCache)
{
    const std::string offered = offer(test::fakeInstaller("4.0.1"));
    SelfUpgrade::download(source());

    struct stat status;
    ASSERT_EQ(::stat(cached().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0500u);
    ASSERT_EQ(::stat(dir.file("cache").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(test::TempDir::readFile(cached()), test::fakeInstaller("4.0.1"));
    EXPECT_EQ(test::TempDir::readFile(cached() + ".md5sum"), md5File(offered));
    EXPECT_EQ(requiredInstaller().md5, md5File(offered));
    // The operator's own file stays where it is.
    EXPECT_TRUE(boost::filesystem::exists(offered));
    EXPECT_THAT(log.text(), HasSubstr("Getting new version of Brimcore Installer...\n"));
    EXPECT_THAT(log.text(), HasSubstr("DEBUG: SelfUpgrade: just downloaded version is satisfy requires"));
    EXPECT_THAT(log.text(), HasSubstr("Getting done, Brimcore Installer is ready to restart.\n"));
}

TEST_P(DownloadTest, FailuresNameTheRequiredVersion)
{
    const struct {
        const char* what;
        std::string offered;
        const char* checksum;
        std::string digest;
        std::string line;
    } cases[] = {
        {"digest mismatch", test::fakeInstaller("4.0"), nullptr, "0123456789abcdef0123456789abcdef",
         "The MD5 checksum of the"},
        {"version too low", test::fakeInstaller("3.99"), nullptr, "",
         "The version 3.99 that was downloaded is not suitable"},
        {"no version answer", "#!/bin/sh\nexit 3\n", nullptr, "", "Version is not specified."},
        {"blank checksum file", test::fakeInstaller("4.0"), " \n", "",
         "Unable to download the MD5 sum for the new Brimcore Installer binary."},
    };
    for (const auto& c : cases) {
        requiredInstaller().md5 = c.digest;
        boost::filesystem::remove_all(dir.file("cache"));
        offer(c.offered, SelfUpgrade::getBinaryName(), c.checksum);
        const std::string text = failure();
        EXPECT_THAT(text, HasSubstr(c.line)) << c.what;
        EXPECT_THAT(text, HasSubstr(unableLine)) << c.what;
        EXPECT_THAT(log.text(), Not(HasSubstr("ready to restart"))) << c.what;
    }
}

TEST_P(DownloadTest, AGivenDigestNeedsNoChecksumFileYetOneIsWritten)
{
    const std::string offered = offer(test::fakeInstaller("4.0"));
    boost::filesystem::remove(offered + ".md5sum");
    requiredInstaller().md5 = md5File(offered);
    SelfUpgrade::download(source());
    EXPECT_EQ(test::TempDir::readFile(cached() + ".md5sum"), md5File(offered));
    if (overHttp()) {
        EXPECT_EQ(requests(SelfUpgrade::getBinaryName() + ".md5sum"), 0);
    }
}

TEST_P(DownloadTest, AnotherNameIsFetchedAndStoredUnderTheSystemsName)
{
    const std::string offered = offer(test::fakeInstaller("4.0"), "custom_installer");
    requiredInstaller().binaryName = "custom_installer";
    SelfUpgrade::download(source());
    EXPECT_EQ(md5File(cached()), md5File(offered));
    EXPECT_FALSE(boost::filesystem::exists(dir.file("cache/custom_installer")));
    EXPECT_TRUE(boost::filesystem::exists(offered));
}

TEST_P(DownloadTest, AMatchingCachedBinaryIsNotFetchedAgain)
{
    const std::string offered = offer(test::fakeInstaller("4.0"));
    putInCache(test::fakeInstaller("4.0"));
    ::chmod(cached().c_str(), 0755);
    requiredInstaller().md5 = md5File(offered);
    // The offered one goes away: only the cached one can satisfy the run.
    boost::filesystem::remove(offered);
    SelfUpgrade::download(source());
    struct stat status;
    ASSERT_EQ(::stat(cached().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0500u);
}

TEST_P(DownloadTest, AnUnsafeCacheIsRefused)
{
    offer(test::fakeInstaller("4.0"));
    boost::filesystem::create_directories(dir.file("elsewhere"));
    const struct {
        const char* what;
        std::string command;
    } cases[] = {
        {"group-writable", "chmod 0770 cache"},
        {"other-writable", "chmod 0707 cache"},
        {"foreign owner", "chown 65534 cache"},
        {"symbolic link", "rmdir cache && chmod 0700 elsewhere && ln -s elsewhere cache"},
        {"not a directory", "rmdir cache && touch cache"},
    };
    for (const auto& c : cases) {
        boost::filesystem::remove_all(dir.file("cache"));
        SelfUpgrade::getCacheDir();
        ASSERT_EQ(std::system(("cd " + dir.path() + " && " + c.command).c_str()), 0) << c.what;
        EXPECT_THAT(failure(), HasSubstr("of Brimcore Installer is not used")) << c.what;
        EXPECT_FALSE(boost::filesystem::exists(dir.file("elsewhere/" + SelfUpgrade::getBinaryName()))) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Source, DownloadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Http" : "LocalDirectory";
                         });

} // namespace
