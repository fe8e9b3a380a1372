#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/messages.h"
#include "progress/cancellation.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/curl_downloader.h"
#include "system/download_bound.h"
#include "system/downloader.h"
#include "system/exclusive_file.h"

namespace {

class PercentPrinter : public ::testing::Test {
protected:
    PercentPrinter() : log(0) {}
    ~PercentPrinter() override { cancellation::reset(); }

    // Starts a download's percentages afresh, as enableProgress does.
    void restart(Downloader& downloader) { downloader.enableProgress(); }

    test::TempDir dir;
    test::LogCapture log;
    // Held by pointer: a fixture's destructor may not throw, a file guard's may.
    std::unique_ptr<ExclusiveFile> file{new ExclusiveFile(dir.file("x"))};
    ExclusiveFile& target = *file;
};

TEST_F(PercentPrinter, PrintsOncePerTensStepWithTheActualPercentage)
{
    const std::string done = "100% " + Messages::getMessage("download_done") + "\n";
    const struct {
        std::vector<int> percents;
        std::string printed;
    } cases[] = {
        {{5, 9, 10, 15, 23, 100}, "10%..23%.." + done},
        {{5, 9, 10, 15, 23, 100, 100}, "10%..23%.." + done},
        {{8, 100}, done},
        {{12, 19, 20, 99}, "12%..20%..99%.."},
    };
    std::unique_ptr<Downloader> downloader = Downloader::create(target, "x", transfer::sizeCaps.package);
    for (const auto& c : cases) {
        restart(*downloader);
        log.clear();
        for (int percent : c.percents)
            downloader->printProgress(100, percent);
        EXPECT_EQ(c.printed, log.text());
    }
}

TEST_F(PercentPrinter, UnknownTotalPrintsNothing)
{
    std::unique_ptr<Downloader> downloader = Downloader::create(target, "x", transfer::sizeCaps.package);
    restart(*downloader);
    downloader->printProgress(0, 5000);
    downloader->printProgress(0, 50000);
    EXPECT_EQ("", log.text());
}

TEST_F(PercentPrinter, EnablingProgressStartsOverAfterAFinishedDownload)
{
    std::unique_ptr<Downloader> downloader = Downloader::create(target, "a", transfer::sizeCaps.package);
    restart(*downloader);
    downloader->printProgress(100, 100);
    log.clear();
    restart(*downloader);
    downloader->printProgress(1000, 150);
    EXPECT_EQ("15%..", log.text());
}

// Two downloads fed in turn (as on two threads) each print their own steps: one
// that is further on holds nothing back of the other.
TEST_F(PercentPrinter, TwoDownloadsKeepTheirOwnPercentages)
{
    ExclusiveFile other(dir.file("y"));
    CurlDownloader first(target, "a", transfer::sizeCaps.package);
    CurlDownloader second(other, "b", transfer::sizeCaps.package);
    first.enableProgress();
    second.enableProgress();
    const struct {
        CurlDownloader* downloader;
        int percent;
        std::string printed;
    } steps[] = {
        {&first, 55, "55%.."},
        {&second, 12, "12%.."},
        {&first, 58, ""},
        {&second, 30, "30%.."},
        {&first, 100, "100% " + Messages::getMessage("download_done") + "\n"},
        {&second, 41, "41%.."},
    };
    for (const auto& step : steps) {
        log.clear();
        EXPECT_EQ(0, CurlDownloader::curlProgress(step.downloader, 100, step.percent, 0, 0));
        EXPECT_EQ(step.printed, log.text()) << (step.downloader == &first ? "first " : "second ") << step.percent;
    }
}

// libcurl's progress function feeds the callback only when progress is enabled,
// and answers "abort" once for a stop request.
TEST_F(PercentPrinter, CurlProgressFeedsThePrinterAndTakesAStopRequest)
{
    CurlDownloader silent(target, "s", transfer::sizeCaps.package);
    EXPECT_EQ(0, CurlDownloader::curlProgress(&silent, 100, 50, 0, 0));
    EXPECT_EQ("", log.text());

    CurlDownloader shown(target, "p", transfer::sizeCaps.package);
    shown.enableProgress();
    EXPECT_EQ(0, CurlDownloader::curlProgress(&shown, 200, 50, 7, 7));
    EXPECT_EQ("25%..", log.text());

    cancellation::requestStop(2);
    EXPECT_EQ(1, CurlDownloader::curlProgress(&shown, 200, 60, 0, 0));
    EXPECT_EQ(0, CurlDownloader::curlProgress(&shown, 200, 60, 0, 0));
}

TEST(DownloaderSetUp, SourceUrlsEndInASlash)
{
    test::TempDir dir;
    ExclusiveFile target(dir.file("x"));
    std::unique_ptr<Downloader> downloader = Downloader::create(target, "x", transfer::sizeCaps.package);
    downloader->addSourceUrl("http://127.0.0.1/a");
    downloader->addSourceUrl("http://127.0.0.1/b/");
    EXPECT_EQ((std::vector<std::string>{"http://127.0.0.1/a/", "http://127.0.0.1/b/"}), downloader->getSourceUrls());
    EXPECT_EQ(Downloader::Ready, downloader->getState());
}

} // namespace
