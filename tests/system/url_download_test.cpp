#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "system/url_download.h"
#include "download_fixture.h"

namespace {

class DownloadIntoMemory : public test::DownloadTest {
protected:
    DownloadIntoMemory()
    {
        server.server.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            std::string body(std::stoul(request.matches[1]), 'x');
            for (std::size_t i = 0; i < body.size(); ++i)
                body[i] = static_cast<char>(i % 251);
            response.set_content(body, "application/octet-stream");
        });
        // The same bytes without a declared length: only the writer can count them.
        server.server.Get(R"(/chunked/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            const std::size_t size = std::stoul(request.matches[1]);
            response.set_chunked_content_provider(
                "application/octet-stream", [size](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= size) {
                        sink.done();
                        return true;
                    }
                    const std::string block(std::min<std::size_t>(4096, size - offset), 'x');
                    return sink.write(block.data(), block.size());
                });
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("<html>not here</html>", "text/html");
        });
    }

    static std::vector<unsigned char> expected(std::size_t size)
    {
        std::vector<unsigned char> bytes(size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<unsigned char>(i % 251);
        return bytes;
    }
};

TEST_F(DownloadIntoMemory, HoldsTheWholeContentUpToTheCap)
{
    for (std::size_t size : {std::size_t(0), std::size_t(3000), DownloadUrl::cap}) {
        SCOPED_TRACE(size);
        DownloadUrl download(server.url("bytes/" + std::to_string(size)));
        EXPECT_EQ(expected(size), download.bytes());
    }
}

// Passing the cap is the server's doing, whether it declares the length or
// not, and says so: no word of the disk, which an icon in memory never meets.
TEST_F(DownloadIntoMemory, ContentBeyondTheCapIsRefusedNamingTheCap)
{
    const std::string port = std::to_string(server.port());
    const struct {
        const char* path;
        bool login;
    } cases[] = {
        {"bytes/1048577", false},
        {"bytes/5000000", true},
        {"chunked/1048577", false},
        {"chunked/5000000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = std::string("http://") + (c.login ? "bob:hunter2@" : "") + "127.0.0.1:" + port + "/";
        const std::string shown = std::string("http://") + (c.login ? "bob:***@" : "") + "127.0.0.1:" + port + "/";
        error failure;
        EXPECT_EQ(formatMessage("err_download_too_large", shown + c.path, "1048576") + "\n",
                  test::failureOf([&] { DownloadUrl(url + c.path); }, &failure));
        EXPECT_EQ(error::e_repository, failure.getClass());
    }
}

TEST_F(DownloadIntoMemory, AnEmptyUrlIsAnInternalError)
{
    error failure;
    test::failureOf([] { DownloadUrl(""); }, &failure);
    EXPECT_EQ(internalError("DownloadUrl", 13).getText(), failure.getText());
    EXPECT_EQ(0, server.requests());
}

// An error page is no content.
TEST_F(DownloadIntoMemory, AnErrorStatusFails)
{
    const std::string text = test::failureOf([&] { DownloadUrl(server.url("missing")); });
    EXPECT_EQ(0u, text.find(formatMessage("err_pkg_dwnld", server.url("missing"), ""))) << text;
    EXPECT_NE(std::string::npos, text.find("404")) << text;
}

TEST_F(DownloadIntoMemory, FailuresNameTheMaskedUrlAndLibcurlsText)
{
    test::ClosedPort closed;
    const std::string port = std::to_string(closed.port());
    const std::string url = "http://bob:hunter2@127.0.0.1:" + port + "/icon.png";
    const std::string text = test::failureOf([&] { DownloadUrl{url}; });
    const std::string lead = formatMessage("err_pkg_dwnld", "http://bob:***@127.0.0.1:" + port + "/icon.png", "");
    EXPECT_EQ(0u, text.find(lead)) << text;
    // libcurl's text follows.
    EXPECT_GT(text.size(), lead.size() + 1) << text;
    EXPECT_EQ(std::string::npos, text.find("hunter2"));
}

TEST_F(DownloadIntoMemory, OnlyNetworkProtocolsAreSpoken)
{
    const std::string file = dir.write("icon.png", "local bytes");
    EXPECT_NE("no failure", test::failureOf([&] { DownloadUrl("file://" + file); }));
}

TEST_F(DownloadIntoMemory, AStalledTransferEnds)
{
    transfer::lowSpeedBytes = 100;
    transfer::lowSpeedSeconds = 1;
    server.server.Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(1000, "image/png", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            server.pause(std::chrono::seconds(10));
            return false;
        });
    });
    const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    EXPECT_NE("no failure", test::failureOf([&] { DownloadUrl(server.url("stall")); }));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8));
}

// A server that takes the connection and never answers is out of reach of
// the lowest rate, which counts only once the request is out; the deadline of
// every download ends it (here that of the cap at a rate shortened for the
// test: one second and the cap in a second).
TEST_F(DownloadIntoMemory, AConnectionThatNeverComesUpEndsAtTheDeadline)
{
    transfer::lowSpeedBytes = static_cast<long>(DownloadUrl::cap);
    transfer::lowSpeedSeconds = 1;
    ASSERT_EQ(2, transfer::deadlineSeconds(DownloadUrl::cap));
    test::SilentPort silent;
    const std::string url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/icon.png";
    const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    const std::string text = test::failureOf([&] { DownloadUrl{url}; });
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(0u, text.find(formatMessage("err_pkg_dwnld", url, ""))) << text;
}

} // namespace
