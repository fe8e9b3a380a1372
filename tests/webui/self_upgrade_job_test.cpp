#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "webui/job_wait.h"
#include "webui/self_upgrade_job.h"

namespace {

using test::waitUntil;

TEST(SelfUpgradeJob, DownloadsFromTheSourceThenIsReady)
{
    test::QuietConsole quiet(-1);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::string askedSource;

    SelfUpgradeJob job("https://mirror.example/catalogue/", [&](const std::string& source) {
        askedSource = source;
        entered.set_value();
        released.wait();
    });
    entered.get_future().wait();
    EXPECT_EQ(SelfUpgradeJob::downloading, job.status());

    release.set_value();
    ASSERT_TRUE(waitUntil([&] { return job.status() != SelfUpgradeJob::downloading; }));
    EXPECT_EQ(SelfUpgradeJob::ready, job.status());
    EXPECT_EQ("https://mirror.example/catalogue/", askedSource);
    EXPECT_EQ("", job.errorText());
    EXPECT_EQ("", job.errorClass());
}

struct DownloadFailure {
    const char* name;
    std::function<void()> thrower;
    std::string text;
    std::string className;
};

void PrintTo(const DownloadFailure& c, std::ostream* out) { *out << c.name; }

class SelfUpgradeJobFailure : public ::testing::TestWithParam<DownloadFailure> {};

TEST_P(SelfUpgradeJobFailure, EndsFailedWithTheTextAndClass)
{
    test::QuietConsole quiet(-1);
    const DownloadFailure& c = GetParam();
    SelfUpgradeJob job("/srv/catalogue", [&](const std::string&) { c.thrower(); });
    ASSERT_TRUE(waitUntil([&] { return job.status() != SelfUpgradeJob::downloading; }));
    EXPECT_EQ(SelfUpgradeJob::failed, job.status());
    EXPECT_NE(std::string::npos, job.errorText().find(c.text)) << job.errorText();
    EXPECT_EQ(c.className, job.errorClass());
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, SelfUpgradeJobFailure,
    ::testing::Values(
        DownloadFailure{"Error", [] { throw error(errkind::user) << "No installer of version 3.15 found."; },
                        "No installer of version 3.15 found.\n", "user"},
        // The cache's final rename.
        DownloadFailure{"FileSystemError",
                        [] {
                            throw std::filesystem::filesystem_error(
                                "rename", "/var/cache/x.new", "/var/cache/x",
                                std::make_error_code(std::errc::permission_denied));
                        },
                        "rename", "system"},
        DownloadFailure{"SomethingElse", [] { throw 7; }, "Unexpected exception caught", "internal"}),
    [](const ::testing::TestParamInfo<DownloadFailure>& info) { return std::string(info.param.name); });

TEST(SelfUpgradeJob, ItsEndWaitsForTheDownload)
{
    test::QuietConsole quiet(-1);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool downloadEnded = false; // written by the job's thread, read after the join

    std::unique_ptr<SelfUpgradeJob> job(new SelfUpgradeJob("/srv/catalogue", [&](const std::string&) {
        entered.set_value();
        released.wait();
        downloadEnded = true;
    }));
    entered.get_future().wait();
    std::thread releaser([&] { release.set_value(); });
    job.reset();
    EXPECT_TRUE(downloadEnded);
    releaser.join();
}

} // namespace
