#ifndef BRIM_TESTS_SYSTEM_HTTPS_TEST_SERVER_H
#define BRIM_TESTS_SYSTEM_HTTPS_TEST_SERVER_H

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <httplib.h>

#include "support/temp_dir.h"
#include "self_signed_cert.h"

namespace test {

// An HTTPS server on 127.0.0.1; it answers "/file" and counts how often it did.
class HttpsTestServer {
public:
    // With a certificate nobody vouches for.
    explicit HttpsTestServer(const TempDir& dir)
        : HttpsTestServer(certificateFor(dir.file("key.pem"), dir.file("cert.pem")), dir.file("key.pem"))
    {
    }
    // With the given certificate and key files.
    HttpsTestServer(const std::string& certificate, const std::string& key)
        : key_(key), certificate_(certificate), server_(certificate_.c_str(), key_.c_str())
    {
        if (!server_.is_valid())
            throw std::runtime_error("the TLS test server cannot use its certificate");
        server_.Get("/file", [this](const httplib::Request&, httplib::Response& response) {
            ++served_;
            response.set_content("over tls", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("the TLS test server cannot bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~HttpsTestServer()
    {
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    int served() const { return served_; }

private:
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    static std::string certificateFor(const std::string& key, const std::string& certificate)
    {
        writeSelfSignedCertificate(certificate, key);
        return certificate;
    }

    std::string key_;
    std::string certificate_;
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<int> served_{0};
};

} // namespace test

#endif
