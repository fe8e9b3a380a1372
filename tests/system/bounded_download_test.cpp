#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "support/failure.h"
#include "system/download_bound.h"
#include "system/file_fetcher.h"
#include "system/transfer_options.h"
#include "download_fixture.h"

namespace {

// A server that never ends a body, one that trickles it, and one that says
// how long its body is; the source carries a password that must never show.
class BoundedDownload : public test::DownloadTest {
protected:
    BoundedDownload()
    {
        // Endless to any bound of these tests; it ends after 8 MiB only so that
        // a downloader without a bound fails the test instead of hanging it.
        server.server.Get("/tree/endless", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
                    const std::string block(4096, 'x');
                    if (offset >= 8 * 1024 * 1024) {
                        sink.done();
                        return true;
                    }
                    return !server.stopping() && sink.write(block.data(), block.size());
                });
        });
        server.server.Get("/tree/trickle", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
                    return server.pause(std::chrono::milliseconds(200)) && sink.write("abc", 3);
                });
        });
        server.server.Get("/tree/sized", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(5000, 'y'), "application/octet-stream");
        });
        fileops::create_directory(dir.file("target"));
    }

    FileFetcher fetcher() const
    {
        return FileFetcher("http://alice:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/tree/",
                           dir.file("target"));
    }
    std::string shownUrl(const std::string& name) const
    {
        return "http://alice:***@127.0.0.1:" + std::to_string(server.port()) + "/tree/" + name;
    }
    std::string local(const std::string& name) const { return dir.file("target/" + name); }
};

// The declared size is the bound where there is one (0 declares none), else
// the cap of the file's kind; a body past it ends at once, whether or not the
// server said how long it is, and is not asked for again.
TEST_F(BoundedDownload, ABodyPastItsBoundStopsAtOnceAndLeavesTheOldFile)
{
    transfer::sizeCaps.catalogue = 20000;
    transfer::sizeCaps.package = 50000;
    struct Case {
        const char* name;
        FileKind kind;
        std::int64_t declared;
        std::uint64_t bound;
    };
    const std::vector<Case> cases = {
        {"endless", FileKind::catalogue, 0, 20000},
        {"endless", FileKind::package, 0, 50000},
        {"endless", FileKind::package, 10000, 10000},
        {"sized", FileKind::package, 4999, 4999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " bound " + std::to_string(c.bound));
        dir.write(std::string("target/") + c.name, "old copy");
        const int before = server.requests(std::string("/tree/") + c.name);
        FileFetcher f = fetcher();
        const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
        const std::string text = test::failureOf([&] { f.getFile(c.name, "", c.kind, c.declared); });
        EXPECT_EQ(formatMessage("err_download_too_large", shownUrl(c.name), c.bound) + "\n", text);
        EXPECT_EQ(std::string::npos, text.find("s3cret"));
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
        // Compared whole: a test failure must not print megabytes of body.
        EXPECT_TRUE(test::TempDir::readFile(local(c.name)) == "old copy");
        EXPECT_FALSE(fileops::exists(local(std::string(c.name) + ".tmp")));
        EXPECT_EQ(before + 1, server.requests(std::string("/tree/") + c.name));
        EXPECT_TRUE(test::retryPauses().empty());
    }
}

TEST_F(BoundedDownload, AFileOfExactlyItsDeclaredSizeIsTaken)
{
    FileFetcher f = fetcher();
    EXPECT_EQ(local("sized"), f.getFile("sized", "", FileKind::package, 5000));
    EXPECT_EQ(std::string(5000, 'y'), test::TempDir::readFile(local("sized")));
}

// A few bytes a second never stall libcurl's transfer; the lowest rate ends
// it, on every retry, and the file in place stays.
TEST_F(BoundedDownload, ATrickleBelowTheLowestRateStopsAndLeavesTheOldFile)
{
    transfer::lowSpeedBytes = 100;
    transfer::lowSpeedSeconds = 1;
    transfer::sizeCaps.package = 1000000;
    dir.write("target/trickle", "old copy");
    FileFetcher f = fetcher();
    const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    const std::string text = test::failureOf([&] { f.getFile("trickle", "", FileKind::package); });
    EXPECT_EQ(formatMessage("err_download_too_slow", shownUrl("trickle"), 100, 1, 10001) + "\n", text);
    EXPECT_EQ(std::string::npos, text.find("s3cret"));
    // Four transfers of about the window each; the pauses between them are not slept.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(30));
    EXPECT_EQ(4, server.requests("/tree/trickle"));
    EXPECT_EQ("old copy", test::TempDir::readFile(local("trickle")));
    EXPECT_FALSE(fileops::exists(local("trickle.tmp")));
}

TEST(TransferDeadline, IsOneWindowPlusTheBoundAtTheLowestRate)
{
    const long savedBytes = transfer::lowSpeedBytes;
    const long savedSeconds = transfer::lowSpeedSeconds;
    struct Case {
        long rate;
        long window;
        std::uint64_t bound;
        long deadline;
    };
    const std::vector<Case> cases = {
        {1024, 120, 0, 120},
        {1024, 120, 1024, 121},
        {1024, 120, 1025, 122},
        {100, 1, 1000000, 10001},
        {1, 120, UINT64_MAX, INT_MAX / 1000},
        {1024, 120, 4096ull * 1024 * 1024, INT_MAX / 1000},
        {0, 120, 1000, 0},
    };
    for (const Case& c : cases) {
        transfer::lowSpeedBytes = c.rate;
        transfer::lowSpeedSeconds = c.window;
        EXPECT_EQ(c.deadline, transfer::deadlineSeconds(c.bound)) << c.rate << " " << c.window << " " << c.bound;
    }
    transfer::lowSpeedBytes = savedBytes;
    transfer::lowSpeedSeconds = savedSeconds;
}

} // namespace
