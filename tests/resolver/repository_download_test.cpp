#include <gtest/gtest.h>

#include <csignal>

#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "progress/progress_record.h"
#include "progress/status_test_env.h"
#include "resolver/fixture_source.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::FixtureSource;
using test::makePackage;

class DownloadTest : public ::testing::Test {
protected:
    DownloadTest() : remote(&repository), local(&repository)
    {
        remote.remote = true;
        cancellation::reset();
    }
    ~DownloadTest() override { cancellation::reset(); }

    static ProgressRecord read()
    {
        ProgressShm shm;
        return *shm.data();
    }

    test::StatusTestEnv env;
    test::LogCapture quiet{-1};
    Repository repository;
    FixtureSource remote;
    FixtureSource local;
};

TEST_F(DownloadTest, OnlyPackagesOfRemoteSourcesAreFetchedInOrder)
{
    Package* first = remote.add(makePackage("first", "1"));
    Package* fromDisk = local.add(makePackage("disk", "1"));
    Package* second = remote.add(makePackage("second", "1"));
    Package* remover = repository.addRemoverFor("gone");

    repository.downloadPackages(cpkgs_t{second, fromDisk, remover, first});
    EXPECT_EQ(remote.downloaded, (cpkgs_t{second, first}));
    EXPECT_TRUE(local.downloaded.empty());

    const ProgressRecord record = read();
    EXPECT_EQ(record.stage, 3u);
    EXPECT_EQ(fieldText(record.stageId), "download");
    EXPECT_EQ(record.stepTotal, 2u);
    EXPECT_EQ(record.step, 2u);
    EXPECT_EQ(fieldText(record.stepId), "download");
    EXPECT_EQ(fieldText(record.stepText), "File downloading first");
}

TEST_F(DownloadTest, FetchedPackagesAreReportedDownloadedToTheJobProgress)
{
    Package* fetched = remote.add(makePackage("fetched", "1"));
    Package* fromDisk = local.add(makePackage("disk", "1"));
    ProductsProgress job;
    const boost::shared_ptr<Release> release;
    job.add_product_package(release, "fetched", "release");
    job.add_product_package(release, "disk", "release");

    repository.downloadPackages(cpkgs_t{fetched, fromDisk});
    std::vector<ProductsProgress::ReleaseProgress> list;
    job.get_progress(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].percent, 16) << "one of two packages downloaded, none installed";
}

TEST_F(DownloadTest, NoRemotePackageOpensAnEmptyStage)
{
    Package* fromDisk = local.add(makePackage("disk", "1"));
    repository.downloadPackages(cpkgs_t{fromDisk});
    EXPECT_TRUE(local.downloaded.empty());
    const ProgressRecord record = read();
    EXPECT_EQ(record.stage, 3u);
    EXPECT_EQ(record.stepTotal, 0u);
    EXPECT_EQ(record.step, 0u);
}

TEST_F(DownloadTest, StopRequestEndsTheDownloads)
{
    Package* first = remote.add(makePackage("first", "1"));
    cancellation::requestStop(SIGINT);
    EXPECT_NE(test::failureOf([&] { repository.downloadPackages(cpkgs_t{first}); }), "no failure");
    EXPECT_TRUE(remote.downloaded.empty());
}

TEST(DirectVersionTest, FirstSourceThatAsksTheSystemAnswers)
{
    Repository repository;
    FixtureSource plain(&repository);
    EXPECT_EQ(repository.getPkgVersionFromSystemDirectly("bash"), "") << "nobody asks the system";

    FixtureSource system(&repository);
    system.answersDirectly = true;
    system.installed["bash"] = "4.2-1";
    EXPECT_EQ(repository.getPkgVersionFromSystemDirectly("bash"), "4.2-1");
    EXPECT_EQ(repository.getPkgVersionFromSystemDirectly("zsh"), "") << "answered: not installed";
}

} // namespace
