#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/error.h"
#include "support/failure.h"
#include "system/http_error.h"
#include "download_fixture.h"
#include "http_test_proxy.h"
#include "https_test_server.h"

// Downloads relayed by a real HTTP proxy on the loopback.
namespace {

class RealProxy : public test::DownloadTest {
protected:
    RealProxy()
    {
        server.server.Get("/files/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello, world", "text/plain");
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
        });
    }

    std::unique_ptr<Downloader> downloader(const std::string& base, const std::string& path)
    {
        std::unique_ptr<Downloader> d = Downloader::create(freshTarget(), path, transfer::sizeCaps.package);
        d->addSourceUrl(base);
        return d;
    }
    std::string fetch(const std::string& base, const std::string& path)
    {
        std::unique_ptr<Downloader> d = downloader(base, path);
        return test::failureOf([&] { d->download(); });
    }
    std::int64_t failedCode(const std::string& path)
    {
        try {
            downloader(server.base(), path)->download();
        } catch (const http_error& e) {
            return e.code;
        }
        return -1;
    }
};

TEST_F(RealProxy, RelaysTheDownloadWhenGivenItsCredentials)
{
    test::HttpTestProxy proxy(dir, "proxyuser", "proxypass");
    Downloader::setProxy("127.0.0.1", proxy.port());
    Downloader::setProxyAuth("proxyuser", "proxypass");
    EXPECT_EQ("no failure", fetch(server.base(), "files/hello"));
    EXPECT_EQ("hello, world", dir.read("target"));
    EXPECT_EQ(1, server.requests("/files/hello"));
    EXPECT_NE(std::string::npos, proxy.log().find("GET " + server.url("files/hello"))) << proxy.log();
    EXPECT_EQ(std::string::npos, log.text().find("proxypass")) << log.text();
}

// The proxy's refusal is an HTTP status like any other. This proxy answers
// missing credentials with 407, which is retried, and wrong ones with 401,
// which ends the download at once.
TEST_F(RealProxy, RefusedCredentialsNeverReachTheServer)
{
    test::HttpTestProxy proxy(dir, "proxyuser", "proxypass");
    Downloader::setProxy("127.0.0.1", proxy.port());
    struct Case {
        const char* user;
        const char* password;
        std::int64_t code;
        std::size_t pauses;
    };
    const Case cases[] = {{"proxyuser", "wrong", 401, 0}, {"", "", 407, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        Downloader::setProxyAuth(c.user, c.password);
        test::retryPauses().clear();
        EXPECT_EQ(c.code, failedCode("files/hello"));
        EXPECT_EQ(c.pauses, test::retryPauses().size());
    }
    EXPECT_EQ(0, server.requests());
}

TEST_F(RealProxy, TheServersStatusComesThroughTheProxy)
{
    test::HttpTestProxy proxy(dir, "", "");
    Downloader::setProxy("127.0.0.1", proxy.port());
    EXPECT_EQ(404, failedCode("missing"));
    EXPECT_EQ(1, server.requests("/missing"));
    EXPECT_TRUE(test::retryPauses().empty());
}

// Through the proxy's tunnel the server's certificate is checked as on a
// direct connection.
TEST_F(RealProxy, AnHttpsTunnelStillVerifiesTheServer)
{
    test::HttpTestProxy proxy(dir, "", "");
    test::HttpsTestServer tls(dir);
    Downloader::setProxy("127.0.0.1", proxy.port());
    EXPECT_NE("no failure", fetch(tls.base(), "file"));
    EXPECT_EQ(0, tls.served());
    EXPECT_EQ("", dir.read("target"));
    EXPECT_NE(std::string::npos, proxy.log().find("CONNECT 127.0.0.1:" + std::to_string(tls.port()))) << proxy.log();
}

} // namespace
