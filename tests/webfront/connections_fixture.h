#ifndef BRIM_TESTS_WEBFRONT_CONNECTIONS_FIXTURE_H
#define BRIM_TESTS_WEBFRONT_CONNECTIONS_FIXTURE_H

#include <chrono>
#include <csignal>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/private_network.h"
#include "webfront/command_output.h"
#include "webfront/http_server.h"
#include "webfront/tls_server_fixture.h"

// The web server of a test on its connections: /hello answers "hello", the
// connection limits are put back afterwards, curl fetches as the operator.
namespace test {

const char* const helloResponse = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-length: 5\r\n\r\nhello";

inline void hello(HttpRequest& request)
{
    request.printf("%s", helloResponse);
    request.endOfOutput();
}

class HttpServerConnections : public test::TlsServerTest {
protected:
    void SetUp() override
    {
        saved = HttpServer::connectionLimits;
        // A refused client writes into a closed connection, as the web server
        // process, which ignores the signal, may too.
        std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        server.reset();
        HttpServer::connectionLimits = saved;
    }

    void startTls()
    {
        TlsServerTest::startTls();
        server->registerUri("/hello", hello);
    }

    test::CommandOutput curl(const std::string& path, const std::string& options = std::string()) const
    {
        return test::commandOutput("curl -sk --max-time 20 -o - -w ' %{http_code}' " + options + " '" + url(path) +
                                   "'");
    }

    // Runs `work` where many peer addresses exist (test::peerAddresses); skips without them.
    void withPeers(int count, const std::function<void()>& work)
    {
        std::string why;
        if (!test::inPrivateNetwork(test::peerAddresses(count), [&] {
                work();
                server.reset(); // its threads belong to the namespace's thread
            }, why))
            GTEST_SKIP() << why;
    }

    // A stand-in for the front end's rule: "Cookie: in" is a logged-in operator.
    static HttpServer::BodyAllowance cookiePolicy(const HttpRequest& head)
    {
        const char* cookie = head.getHeader("Cookie");
        if (cookie && std::string(cookie) == "in")
            return {HttpServer::maxBodyLength, true};
        return {1024, false};
    }

    // Seconds a logged-in fetch of /hello takes; -1 when it fails.
    double operatorFetch(const std::string& options = std::string()) const
    {
        const auto start = std::chrono::steady_clock::now();
        const test::CommandOutput fetched = curl("/hello", "-H 'Cookie: in' " + options);
        if (fetched.text != "hello 200")
            return -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    HttpServer::ConnectionLimits saved;
};

} // namespace test

#endif
