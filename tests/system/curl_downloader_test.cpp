#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "progress/cancellation.h"
#include "support/failure.h"
#include "support/file_size_limit.h"
#include "system/curl_downloader.h"
#include "system/exclusive_file.h"
#include "system/http_error.h"
#include "download_fixture.h"
#include "https_test_server.h"

namespace {

std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

class CurlDownload : public test::DownloadTest {
protected:
    CurlDownload()
    {
        server.server.Get("/files/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello, world", "text/plain");
        });
        server.server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("an error page", "text/html");
        });
    }

    // Downloads base URL + `path` into the target; the error, if any.
    std::string fetch(const std::string& base, const std::string& path, error* failure = nullptr)
    {
        ExclusiveFile file(target());
        std::unique_ptr<Downloader> downloader = Downloader::create(file, path, transfer::sizeCaps.package);
        downloader->addSourceUrl(base);
        return test::failureOf([&] { downloader->download(); }, failure);
    }
    std::string fetch(const std::string& path, error* failure = nullptr)
    {
        return fetch(server.base(), path, failure);
    }

    std::string target() const { return dir.file("target"); }
};

TEST_F(CurlDownload, WritesTheBodyIntoANewPrivateFile)
{
    EXPECT_EQ("no failure", fetch("files/hello"));
    EXPECT_EQ("hello, world", dir.read("target"));
    struct stat st;
    ASSERT_EQ(0, ::lstat(target().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    const std::string logged =
        "CurlDownloader: save url '" + server.url("files/hello") + "' to file '" + target() + "'\n";
    EXPECT_NE(std::string::npos, log.text().find(logged)) << log.text();
}

// The target is made anew: a planted symbolic link is replaced, never followed.
TEST_F(CurlDownload, ASymbolicLinkAtTheTargetIsReplacedNotFollowed)
{
    const std::string victim = dir.write("victim", "precious");
    ASSERT_EQ(0, ::symlink(victim.c_str(), target().c_str()));
    EXPECT_EQ("no failure", fetch("files/hello"));
    EXPECT_EQ("precious", dir.read("victim"));
    struct stat st;
    ASSERT_EQ(0, ::lstat(target().c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ("hello, world", dir.read("target"));
}

TEST_F(CurlDownload, OnlyTheFirstSourceIsTriedAndOnlyOnce)
{
    ExclusiveFile file(target());
    std::unique_ptr<Downloader> downloader = Downloader::create(file, "status/404", transfer::sizeCaps.package);
    downloader->addSourceUrl(server.base());
    downloader->addSourceUrl(server.url("files"));
    EXPECT_NE("no failure", test::failureOf([&] { downloader->download(); }));
    EXPECT_EQ(Downloader::Failed, downloader->getState());
    EXPECT_EQ("no failure", test::failureOf([&] { downloader->download(); }));
    EXPECT_EQ(1, server.requests());
}

TEST_F(CurlDownload, WithoutSourcesNothingCanBeFetched)
{
    ExclusiveFile file(target());
    std::unique_ptr<Downloader> downloader = Downloader::create(file, "x", transfer::sizeCaps.package);
    error failure;
    EXPECT_EQ(Messages::getMessage("err_srcs_empty") + "\n",
              test::failureOf([&] { downloader->download(); }, &failure));
    EXPECT_EQ(error::e_internal, failure.getClass());
}

// Answers a retry cannot change end at once; others are tried four times with
// a 15-second pause and an "Error: " line before each retry.
TEST_F(CurlDownload, StatusCodesEndAtOnceOrAfterThreeRetries)
{
    const struct {
        int status;
        int transfers;
    } cases[] = {{401, 1}, {402, 1}, {403, 1}, {404, 1}, {418, 1}, {500, 4}, {503, 4}, {400, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        test::retryPauses().clear();
        log.clear();
        const std::string path = "status/" + std::to_string(c.status);
        const int before = server.requests("/" + path);
        try {
            ExclusiveFile file(target());
            std::unique_ptr<Downloader> downloader = Downloader::create(file, path, transfer::sizeCaps.package);
            downloader->addSourceUrl(server.base());
            downloader->download();
            ADD_FAILURE() << "no failure";
        } catch (const http_error& e) {
            EXPECT_EQ(c.status, e.code);
            EXPECT_EQ(server.url(path), e.url);
            EXPECT_EQ(error::e_repository, e.getClass());
            EXPECT_EQ(error::r_again, e.getReportCode());
            EXPECT_EQ(0u, e.getText().find(formatMessage("err_pkg_dwnld", server.url(path), "")));
        }
        EXPECT_EQ(c.transfers, server.requests("/" + path) - before);
        EXPECT_EQ(std::vector<int>(c.transfers - 1, 15), test::retryPauses());
        EXPECT_EQ(static_cast<std::size_t>(c.transfers - 1), count(log.text(), "Error: "));
        EXPECT_EQ(static_cast<std::size_t>(c.transfers - 1), count(log.text(), ", retry...\n"));
    }
}

TEST_F(CurlDownload, ARetryThatSucceedsLeavesOnlyTheNewBody)
{
    std::atomic<int> calls(0);
    server.server.Get("/flaky", [&](const httplib::Request&, httplib::Response& response) {
        if (calls++ == 0) {
            // Half of a long body, then the connection drops.
            response.set_content_provider(200, "text/plain", [](std::size_t, std::size_t, httplib::DataSink& sink) {
                sink.write(std::string(100, 'A').data(), 100);
                return false;
            });
            return;
        }
        response.set_content("short", "text/plain");
    });
    ExclusiveFile file(target());
    std::unique_ptr<Downloader> downloader = Downloader::create(file, "flaky", transfer::sizeCaps.package);
    downloader->addSourceUrl(server.base());
    EXPECT_EQ("no failure", test::failureOf([&] { downloader->download(); }));
    EXPECT_EQ(Downloader::Done, downloader->getState());
    EXPECT_EQ("short", dir.read("target"));
    EXPECT_EQ(2, server.requests("/flaky"));
    EXPECT_EQ(std::vector<int>{15}, test::retryPauses());
}

// Retrying cannot make room on the disk.
TEST_F(CurlDownload, AFullDiskEndsAtOnceWithoutRetry)
{
    server.server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
    });
    error failure;
    std::string text;
    {
        test::FileSizeLimit full(1000);
        text = fetch("big", &failure);
    }
    EXPECT_EQ(Messages::getMessage("err_no_space2") + "\n", text);
    EXPECT_EQ(error::e_system, failure.getClass());
    EXPECT_EQ(error::su_maybe, failure.getSupport());
    EXPECT_EQ(1, server.requests("/big"));
    EXPECT_TRUE(test::retryPauses().empty());
    EXPECT_EQ(std::string::npos, log.text().find("Error: ")) << log.text();
}

TEST_F(CurlDownload, FollowsOneRedirectButNotTwo)
{
    server.server.Get("/one", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/files/hello");
    });
    server.server.Get("/two", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/one");
    });
    EXPECT_EQ("no failure", fetch("one"));
    EXPECT_EQ("hello, world", dir.read("target"));

    try {
        ExclusiveFile file(target());
        std::unique_ptr<Downloader> downloader = Downloader::create(file, "two", transfer::sizeCaps.package);
        downloader->addSourceUrl(server.base());
        downloader->download();
        ADD_FAILURE() << "no failure";
    } catch (const http_error& e) {
        EXPECT_EQ(server.url("two"), e.url);
    }
    EXPECT_EQ(4, server.requests("/two"));
}

// A server must not be able to send a transfer to a local file.
TEST_F(CurlDownload, ARedirectToAFileUrlIsRefused)
{
    const std::string secret = dir.write("secret", "local secret");
    server.server.Get("/to-file", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file://" + secret);
    });
    const std::string refused = "Protocol \"file\" not supported or disabled in libcurl";
    std::string text = fetch("to-file");
    EXPECT_NE(std::string::npos, text.find(refused)) << text;
    EXPECT_EQ("", dir.read("target"));

    text = fetch("file://" + dir.path() + "/", "secret");
    EXPECT_NE(std::string::npos, text.find(refused)) << text;
    EXPECT_EQ("", dir.read("target"));
}

// A certificate nobody vouches for is never accepted.
TEST_F(CurlDownload, AnUnverifiedServerCertificateFails)
{
    test::HttpsTestServer tls(dir);
    const std::string text = fetch(tls.base(), "file");
    EXPECT_NE(std::string::npos, text.find("SSL certificate problem: self-signed certificate")) << text;
    EXPECT_EQ(0, tls.served());
    EXPECT_EQ("", dir.read("target"));
}

// The chain and the host name are both checked, against an authority the test
// makes and trusts.
TEST_F(CurlDownload, TlsServersAreVerifiedAgainstTheTrustedAuthority)
{
    test::TestCa trusted(dir.file("ca.pem"), dir.file("ca.key"), "trusted test authority");
    test::TestCa stranger(dir.file("stranger-ca.pem"), dir.file("stranger-ca.key"), "unknown test authority");
    trusted.issue("IP:127.0.0.1,DNS:localhost", dir.file("good.pem"), dir.file("good.key"));
    trusted.issue("DNS:other.example", dir.file("other-host.pem"), dir.file("other-host.key"));
    stranger.issue("IP:127.0.0.1,DNS:localhost", dir.file("stranger.pem"), dir.file("stranger.key"));
    transfer::caBundle = trusted.certificateFile();

    const struct {
        const char* certificate;
        const char* host;
        const char* failure; // null: the download succeeds
    } cases[] = {
        {"good", "127.0.0.1", nullptr},
        {"good", "localhost", nullptr},
        {"other-host", "127.0.0.1", "SSL: no alternative certificate subject name matches target host name '127.0.0.1'"},
        {"stranger", "127.0.0.1", "SSL certificate problem: unable to get local issuer certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.certificate) + " certificate, " + c.host);
        test::HttpsTestServer tls(dir.file(std::string(c.certificate) + ".pem"),
                                  dir.file(std::string(c.certificate) + ".key"));
        const std::string base = std::string("https://") + c.host + ":" + std::to_string(tls.port()) + "/";
        const std::string text = fetch(base, "file");
        if (!c.failure) {
            EXPECT_EQ("no failure", text);
            EXPECT_EQ("over tls", dir.read("target"));
            EXPECT_EQ(1, tls.served());
        } else {
            EXPECT_NE(std::string::npos, text.find(c.failure)) << text;
            EXPECT_EQ("", dir.read("target"));
            EXPECT_EQ(0, tls.served());
        }
    }
}

TEST_F(CurlDownload, AFailingFtpTransferIsRetriedAndHasNoResponseCode)
{
    test::ClosedPort closed;
    try {
        ExclusiveFile file(target());
        std::unique_ptr<Downloader> downloader = Downloader::create(file, "file", transfer::sizeCaps.package);
        downloader->addSourceUrl("ftp://127.0.0.1:" + std::to_string(closed.port()) + "/pub");
        downloader->download();
        ADD_FAILURE() << "no failure";
    } catch (const http_error& e) {
        EXPECT_EQ(0, e.code);
        EXPECT_EQ("ftp://127.0.0.1:" + std::to_string(closed.port()) + "/pub/file", e.url);
    }
    EXPECT_EQ(3u, test::retryPauses().size());
}

TEST_F(CurlDownload, AStopRequestEndsATricklingTransferAtOnce)
{
    std::atomic<bool> started(false);
    server.server.Get("/trickle", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(
            1000000, "application/octet-stream", [&](std::size_t, std::size_t, httplib::DataSink& sink) {
                started = true;
                sink.write("0123456789", 10);
                return server.pause(std::chrono::milliseconds(20));
            });
    });
    std::thread stopper([&] {
        for (int i = 0; i < 500 && !started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancellation::requestStop(0);
    });
    const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    error failure;
    const std::string text = fetch("trickle", &failure);
    stopper.join();
    EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", text);
    EXPECT_EQ(error::e_user, failure.getClass());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
    EXPECT_TRUE(test::retryPauses().empty());
    EXPECT_EQ(1, server.requests("/trickle"));
}

TEST_F(CurlDownload, AStalledBodyEndsThroughTheLowSpeedLimit)
{
    transfer::lowSpeedBytes = 100;
    transfer::lowSpeedSeconds = 1;
    std::atomic<int> calls(0);
    server.server.Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        if (calls++ > 0) {
            response.status = 404;
            return;
        }
        response.set_content_provider(
            1000, "text/plain", [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write("0123456789", 10);
                server.pause(std::chrono::seconds(10));
                return false;
            });
    });
    const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    error failure;
    fetch("stall", &failure);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(8));
    // The stalled transfer counted as failed and was retried.
    EXPECT_EQ(std::vector<int>{15}, test::retryPauses());
    EXPECT_EQ(2, server.requests("/stall"));
    EXPECT_NE(std::string::npos, log.text().find("Error: ")) << log.text();
}

TEST_F(CurlDownload, SendsTheCredentialsToTheServer)
{
    server.server.Get("/private", [](const httplib::Request& request, httplib::Response& response) {
        // "alice:wonder land" in Base64.
        if (request.get_header_value("Authorization") != "Basic YWxpY2U6d29uZGVyIGxhbmQ=") {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            return;
        }
        response.set_content("for alice", "text/plain");
    });
    ExclusiveFile file(target());
    std::unique_ptr<Downloader> downloader = Downloader::create(file, "private", transfer::sizeCaps.package);
    downloader->addSourceUrl(server.base());
    downloader->setAuth("alice", "wonder land");
    EXPECT_EQ("no failure", test::failureOf([&] { downloader->download(); }));
    EXPECT_EQ("for alice", dir.read("target"));
}

TEST_F(CurlDownload, CredentialsInTheUrlAreMaskedInTheLogAndTheError)
{
    const std::string base = "http://alice:s3cret@127.0.0.1:" + std::to_string(server.port()) + "/";
    const std::string masked = "http://alice:***@127.0.0.1:" + std::to_string(server.port()) + "/status/404";
    try {
        ExclusiveFile file(target());
        std::unique_ptr<Downloader> downloader = Downloader::create(file, "status/404", transfer::sizeCaps.package);
        downloader->addSourceUrl(base);
        downloader->download();
        ADD_FAILURE() << "no failure";
    } catch (const http_error& e) {
        EXPECT_EQ(masked, e.url);
        EXPECT_EQ(std::string::npos, e.getText().find("s3cret")) << e.getText();
        EXPECT_NE(std::string::npos, e.getText().find(masked)) << e.getText();
    }
    EXPECT_EQ(std::string::npos, log.text().find("s3cret")) << log.text();
    EXPECT_NE(std::string::npos, log.text().find(masked)) << log.text();
}

// Two downloads failing at the same time on two threads: each error names its
// own answer, never the other transfer's.
TEST_F(CurlDownload, DownloadsOnTwoThreadsKeepTheirOwnErrorTexts)
{
    const int statuses[] = {404, 403};
    // The message tables load on first use, which the program does on its main
    // thread before any download.
    Messages::getMessage("err_pkg_dwnld");
    std::string crossed;
    for (int round = 0; round < 100 && crossed.empty(); ++round) {
        std::unique_ptr<ExclusiveFile> files[2];
        std::unique_ptr<CurlDownloader> downloaders[2];
        std::string texts[2];
        for (int i = 0; i < 2; ++i) {
            const std::string path = "status/" + std::to_string(statuses[i]);
            files[i].reset(new ExclusiveFile(dir.file("target" + std::to_string(i))));
            downloaders[i].reset(new CurlDownloader(*files[i], path, transfer::sizeCaps.package));
            downloaders[i]->addSourceUrl(server.base());
        }
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                ++ready;
                while (ready < 2)
                    std::this_thread::yield();
                texts[i] = test::failureOf([&] { downloaders[i]->download(); });
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int i = 0; i < 2; ++i) {
            if (texts[i].find("returned error: " + std::to_string(statuses[i])) == std::string::npos)
                crossed = texts[i];
        }
    }
    EXPECT_EQ("", crossed);
}

// The proxy is a second loopback server that answers whatever it is asked for.
class ProxiedDownload : public CurlDownload {
protected:
    ProxiedDownload()
    {
        proxy.server.Get("(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex);
            asked = request.path;
            proxyAuthorization = request.get_header_value("Proxy-Authorization");
            response.set_content("from the proxy", "text/plain");
        });
    }

    test::HttpTestServer proxy;
    std::mutex mutex;
    std::string asked;
    std::string proxyAuthorization;
};

TEST_F(ProxiedDownload, GoesThroughTheProxyWithItsCredentials)
{
    Downloader::setProxy("127.0.0.1", proxy.port());
    Downloader::setProxyAuth("proxyuser", "proxypass");
    EXPECT_EQ("no failure", fetch("files/hello"));
    EXPECT_EQ("from the proxy", dir.read("target"));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(server.url("files/hello"), asked);
    // "proxyuser:proxypass" in Base64.
    EXPECT_EQ("Basic cHJveHl1c2VyOnByb3h5cGFzcw==", proxyAuthorization);
    EXPECT_EQ(0, server.requests());
}

TEST_F(ProxiedDownload, ProxyWithoutUserSendsNoProxyCredentials)
{
    Downloader::setProxy("127.0.0.1", proxy.port());
    EXPECT_EQ("no failure", fetch("files/hello"));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ("", proxyAuthorization);
    EXPECT_EQ(1, proxy.requests());
}

TEST_F(ProxiedDownload, AProxyUserWithoutProxyHostGoesDirect)
{
    Downloader::setProxyAuth("proxyuser", "proxypass");
    EXPECT_EQ("no failure", fetch("files/hello"));
    EXPECT_EQ("hello, world", dir.read("target"));
    EXPECT_EQ(0, proxy.requests());
}

} // namespace
