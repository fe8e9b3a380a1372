#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "support/temp_dir.h"
#include "webfront/ssl_cert.h"
#include "cert_fixture.h"

namespace {

struct SslCtxFree {
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
    void operator()(SSL* p) const { SSL_free(p); }
};
using CtxPtr = std::unique_ptr<SSL_CTX, SslCtxFree>;
using SslPtr = std::unique_ptr<SSL, SslCtxFree>;

// A socket must not hang the test when the other side gives up.
void limitWaits(int fd)
{
    struct timeval limit = {10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// Listens on 127.0.0.1 at a free port and serves one TLS connection with the
// certificate file, loaded the way a TLS server loads one file for both parts.
class OneShotServer {
public:
    explicit OneShotServer(const std::string& certFile)
    {
        ctx_.reset(SSL_CTX_new(TLS_server_method()));
        loaded_ = ctx_ && SSL_CTX_use_certificate_file(ctx_.get(), certFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                  SSL_CTX_use_PrivateKey_file(ctx_.get(), certFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                  SSL_CTX_check_private_key(ctx_.get()) == 1;
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        limitWaits(listener_);
        struct sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<struct sockaddr*>(&address), length) == 0 && listen(listener_, 1) == 0 &&
            getsockname(listener_, reinterpret_cast<struct sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        if (loaded_ && port_ != 0)
            thread_ = std::thread([this] { serve(); });
    }
    ~OneShotServer()
    {
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    bool ready() const { return loaded_ && port_ != 0; }
    int port() const { return port_; }

private:
    void serve()
    {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0)
            return;
        limitWaits(fd);
        SslPtr ssl(SSL_new(ctx_.get()));
        SSL_set_fd(ssl.get(), fd);
        if (SSL_accept(ssl.get()) == 1) {
            SSL_write(ssl.get(), "hello", 5);
            SSL_shutdown(ssl.get());
        }
        ::close(fd);
    }

    CtxPtr ctx_;
    bool loaded_ = false;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

struct ClientResult {
    bool connected = false;
    long verifyResult = -1;
    std::string received;
};

// Connects to 127.0.0.1:port, trusting only `trusted` and checking that the
// server's certificate names 127.0.0.1.
ClientResult connectTrusting(int port, X509* trusted)
{
    ClientResult result;
    CtxPtr ctx(SSL_CTX_new(TLS_client_method()));
    X509_STORE_add_cert(SSL_CTX_get_cert_store(ctx.get()), trusted);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);

    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    limitWaits(fd);
    struct sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) == 0) {
        SslPtr ssl(SSL_new(ctx.get()));
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), "127.0.0.1");
        SSL_set_fd(ssl.get(), fd);
        result.connected = SSL_connect(ssl.get()) == 1;
        result.verifyResult = SSL_get_verify_result(ssl.get());
        char buffer[16] = {};
        if (result.connected) {
            const int n = SSL_read(ssl.get(), buffer, sizeof buffer);
            if (n > 0)
                result.received.assign(buffer, static_cast<std::size_t>(n));
            SSL_shutdown(ssl.get());
        }
    }
    ::close(fd);
    ERR_clear_error();
    return result;
}

TEST(SslCertTls, ClientTrustingTheGeneratedCertificateCompletesAHandshake)
{
    test::TempDir dir;
    const std::string path = sslcert::generateSelfSigned(dir.file("quillmate.pem"));
    test::OpensslPtr<X509> cert = test::loadCert(path);
    ASSERT_TRUE(cert);

    OneShotServer server(path);
    ASSERT_TRUE(server.ready());
    const ClientResult result = connectTrusting(server.port(), cert.get());
    EXPECT_TRUE(result.connected);
    EXPECT_EQ(result.verifyResult, X509_V_OK) << X509_verify_cert_error_string(result.verifyResult);
    EXPECT_EQ(result.received, "hello");
}

TEST(SslCertTls, ClientTrustingAnotherCertificateRefusesTheServer)
{
    test::TempDir dir;
    const std::string path = sslcert::generateSelfSigned(dir.file("quillmate.pem"));
    test::OpensslPtr<X509> other = test::loadCert(sslcert::generateSelfSigned(dir.file("other.pem")));
    ASSERT_TRUE(other);

    OneShotServer server(path);
    ASSERT_TRUE(server.ready());
    const ClientResult result = connectTrusting(server.port(), other.get());
    EXPECT_FALSE(result.connected);
    EXPECT_NE(result.verifyResult, X509_V_OK);
}

} // namespace
