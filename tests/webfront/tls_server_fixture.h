#ifndef BRIM_TESTS_WEBFRONT_TLS_SERVER_FIXTURE_H
#define BRIM_TESTS_WEBFRONT_TLS_SERVER_FIXTURE_H

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "webfront/http_server.h"
#include "webfront/ssl_cert.h"

namespace test {

// The web server of the test's own, over TLS on a free port, with one
// self-signed certificate for the whole suite.
class TlsServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        certificate = sslcert::generateSelfSigned(dir->file("server.pem"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void startTls()
    {
        const char* argv[] = {"quillmate", "-ports", "0s", "-ssl_cert", certificate.c_str()};
        server = HttpServer::init(5, argv);
        server->poll(1);
    }

    std::string url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(server->port()) + path;
    }

    static inline TempDir* dir = nullptr;
    static inline std::string certificate;
    std::unique_ptr<HttpServer> server;
};

} // namespace test

#endif
