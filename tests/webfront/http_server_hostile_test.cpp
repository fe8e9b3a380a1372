// The web server under a hostile neighbour: requests without a length, idle
// floods renewed at once while the operator comes through a tunnel with a
// real round trip, clients that linger after a refusal, oversized forms
// repeated as fast as they are refused, and requests hidden in bodies.
#include "webfront/http_server.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <grp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/log_capture.h"
#include "webfront/connections_fixture.h"
#include "webfront/delay_relay.h"
#include "webfront/raw_connection.h"

namespace {

using test::Connection;

typedef std::chrono::steady_clock Clock;

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::string::size_type at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

std::string statusOf(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class HostileNeighbour : public test::HttpServerConnections {};

TEST_F(HostileNeighbour, APostWithoutALengthHasNoBodyAndHoldsNothing)
{
    startTls();
    server->setBodyPolicy(cookiePolicy);
    Connection lone(server->port());
    ASSERT_TRUE(lone.handshake());
    ASSERT_TRUE(lone.send("POST /hello HTTP/1.1\r\nHost: h\r\n\r\n"));
    EXPECT_NE(std::string::npos, lone.answer().find("\r\n\r\nhello"));
    // More than a worker pool ever had, each sending a byte now and then.
    std::vector<std::unique_ptr<Connection>> trickling;
    for (int i = 0; i < 130; ++i) {
        trickling.emplace_back(new Connection(server->port()));
        ASSERT_TRUE(trickling.back()->handshake()) << i;
        ASSERT_TRUE(trickling.back()->send("POST / HTTP/1.1\r\nHost: h\r\n\r\n")) << i;
    }
    for (int round = 0; round < 3; ++round) {
        for (const auto& connection : trickling)
            connection->send("x");
        const double took = operatorFetch();
        EXPECT_GE(took, 0) << round;
        EXPECT_LT(took, 3) << round;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

TEST_F(HostileNeighbour, AnOperatorWithARealRoundTripIsServedDuringARenewedIdleFlood)
{
    startTls();
    std::atomic<bool> stop(false);
    // Idle loopback connections, each renewed as soon as it is closed.
    std::thread flood([this, &stop] {
        std::vector<std::unique_ptr<Connection>> idle(300);
        while (!stop) {
            for (auto& connection : idle) {
                try {
                    if (!connection || connection->closedByServer(std::chrono::milliseconds(0)))
                        connection.reset(new Connection(server->port()));
                } catch (const std::exception&) {
                    connection.reset();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // An ssh tunnel to a machine 150 ms away.
    test::DelayRelay relay(server->port(), std::chrono::milliseconds(75));
    const std::string through = "https://127.0.0.1:" + std::to_string(relay.port()) + "/hello";
    int served = 0;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point start = Clock::now();
        const test::CommandOutput fetched =
            test::commandOutput("curl -sk --max-time 10 -o - -w ' %{http_code}' '" + through + "'");
        served += fetched.text == "hello 200" && Clock::now() - start < std::chrono::seconds(2);
    }
    // The browser's kept-alive connection stays its own.
    Connection kept(relay.port());
    const bool handshaken = kept.handshake();
    int answered = 0;
    for (int i = 0; handshaken && i < 10; ++i) {
        answered += kept.send("GET /hello HTTP/1.1\r\nHost: h\r\n\r\n") &&
                    kept.answer().find("\r\n\r\nhello") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    stop = true;
    flood.join();
    EXPECT_GE(served, 19);
    EXPECT_TRUE(handshaken);
    EXPECT_EQ(10, answered);
}

TEST_F(HostileNeighbour, ClientsLingeringAfterARefusalLeaveTheOperatorServed)
{
    // Only the refusals may end them here.
    HttpServer::connectionLimits.headDeadline = std::chrono::seconds(120);
    startTls();
    server->setBodyPolicy(cookiePolicy);
    std::vector<std::unique_ptr<Connection>> lingering;
    for (int i = 0; i < 1000; ++i) {
        lingering.emplace_back(new Connection(server->port()));
        ASSERT_TRUE(lingering.back()->handshake()) << i;
    }
    // All at once: each refused body's sender reads its answer and keeps its side open.
    for (const auto& connection : lingering)
        ASSERT_TRUE(connection->send("POST /hello HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n"));
    std::size_t refused = 0;
    for (const auto& connection : lingering)
        refused += statusOf(connection->answer()) == "HTTP/1.1 303 See Other";
    EXPECT_EQ(lingering.size(), refused);
    const double took = operatorFetch();
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 1);
}

TEST_F(HostileNeighbour, OversizedFormsAreToldOnceAMinuteWithTheLimitThatApplied)
{
    startTls();
    // A logged-in operator may send less here than any form may have.
    server->setBodyPolicy([](const HttpRequest& head) {
        const char* cookie = head.getHeader("Cookie");
        if (cookie && std::string(cookie) == "in")
            return HttpServer::BodyAllowance{2048, true};
        return HttpServer::BodyAllowance{1024, false};
    });
    const test::LogCapture log(3);
    std::size_t refused = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < end) {
        std::vector<std::unique_ptr<Connection>> heads;
        for (int i = 0; i < 16; ++i) {
            heads.emplace_back(new Connection(server->port(), "127.0.0.7"));
            ASSERT_TRUE(heads.back()->handshake());
            ASSERT_TRUE(heads.back()->send("POST /hello HTTP/1.1\r\nHost: h\r\nContent-Length: 300000\r\n\r\n"));
        }
        for (const auto& head : heads)
            refused += statusOf(head->answer()) == "HTTP/1.1 413 Payload Too Large";
    }
    Connection logged(server->port(), "127.0.0.8");
    ASSERT_TRUE(logged.handshake());
    ASSERT_TRUE(logged.send("POST /hello HTTP/1.1\r\nHost: h\r\nCookie: in\r\nContent-Length: 5000\r\n\r\n"));
    EXPECT_EQ("HTTP/1.1 413 Payload Too Large", statusOf(logged.answer()));

    const std::string text = log.text();
    EXPECT_GT(refused, 32u);
    EXPECT_EQ(2u, occurrences(text, "refused a form")) << text.substr(0, 2000);
    EXPECT_NE(std::string::npos,
              text.find("refused a form of more than " + std::to_string(HttpServer::maxBodyLength) +
                        " bytes for /hello from 127.0.0.7"))
        << text.substr(0, 2000);
    EXPECT_NE(std::string::npos, text.find("refused a form of more than 2048 bytes for /hello from 127.0.0.8"))
        << text.substr(0, 2000);
    EXPECT_LT(text.size(), 5000u);
}

TEST_F(HostileNeighbour, ABodyThatIsNotReadIsNeverReadAsARequest)
{
    const std::string hidden = "GET /hidden HTTP/1.1\r\nHost: h\r\n\r\n";
    const std::string length = std::to_string(hidden.size());
    const struct {
        bool tls;
        std::string request;
        const char* status;
    } cases[] = {
        {true, "GET /hello HTTP/1.1\r\nHost: h\r\nContent-Length: " + length + "\r\n\r\n" + hidden,
         "HTTP/1.1 400 Bad Request"},
        {true, "HEAD /hello HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n" + hidden,
         "HTTP/1.1 400 Bad Request"},
        {true, "POST /hello HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n" + hidden,
         "HTTP/1.1 303 See Other"},
        {false, "POST /hello HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\n\r\n" + hidden,
         "HTTP/1.1 303 See Other"},
        {false, "GET /hello HTTP/1.1\r\nHost: h\r\nContent-Length: " + length + "\r\n\r\n" + hidden,
         "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        if (c.tls) {
            startTls();
        } else {
            const char* argv[] = {"quillmate", "-ports", "0"};
            server = HttpServer::init(3, argv);
            server->registerUri("/hello", test::hello);
        }
        server->setBodyPolicy(cookiePolicy);
        int hiddenRuns = 0;
        server->registerUri("/hidden", [&hiddenRuns](HttpRequest& request) {
            ++hiddenRuns;
            request.printf("HTTP/1.1 204 No Content\r\n\r\n");
        });
        Connection client(server->port());
        ASSERT_TRUE(!c.tls || client.handshake());
        ASSERT_TRUE(client.send(c.request));
        EXPECT_EQ(c.status, statusOf(client.answer()));
        EXPECT_TRUE(client.closedByServer(std::chrono::seconds(5)));
        server.reset();
        EXPECT_EQ(0, hiddenRuns);
    }
}

TEST_F(HostileNeighbour, ARefusedFormIsSentBackToItsAddressAsWritten)
{
    startTls();
    server->setBodyPolicy(cookiePolicy);
    Connection client(server->port());
    ASSERT_TRUE(client.handshake());
    // Decoded, the address would end the Location line and plant a cookie.
    ASSERT_TRUE(client.send("POST /hello%0d%0aSet-Cookie:%20sessionID=planted HTTP/1.1\r\nHost: h\r\n"
                            "Content-Length: 5000\r\n\r\n"));
    const std::string answer = client.answer();
    EXPECT_EQ("HTTP/1.1 303 See Other", statusOf(answer));
    EXPECT_NE(std::string::npos, answer.find("\r\nLocation: /hello%0d%0aSet-Cookie:%20sessionID=planted\r\n"))
        << answer;
    EXPECT_EQ(std::string::npos, answer.find("\r\nSet-Cookie")) << answer;
}

TEST_F(HostileNeighbour, ALocalUserOtherThanRootHoldsOnlySoManyConnections)
{
    HttpServer::connectionLimits.maxPerLocalUser = 8;
    // Only the bound may end them here.
    HttpServer::connectionLimits.headDeadline = std::chrono::seconds(120);
    startTls();
    const test::LogCapture log(3);
    // Another user of this machine opens twenty from the loopback and holds them.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Forked from a process with threads: system calls only, no heap (a
        // lock another thread held at the fork would never be let go), and an
        // alarm in case anything still waits.
        ::alarm(60);
        int kept = 0;
        if (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
            ::setresuid(65534, 65534, 65534) == 0) {
            int held[20];
            const sockaddr_in address = test::loopbackAddress(server->port());
            for (int& fd : held) {
                fd = ::socket(AF_INET, SOCK_STREAM, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                    ::_exit(100);
            }
            const timespec second = {1, 0};
            ::nanosleep(&second, nullptr);
            for (int fd : held) {
                char byte;
                const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
                kept += got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            }
        }
        ::_exit(kept);
    }
    // Root's own (an operator's ssh tunnel) are not bounded.
    std::vector<std::unique_ptr<Connection>> root;
    for (int i = 0; i < 20; ++i)
        root.emplace_back(new Connection(server->port()));
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(8, WEXITSTATUS(status));
    for (const auto& connection : root)
        EXPECT_FALSE(connection->closedByServer(std::chrono::milliseconds(0)));
    EXPECT_NE(std::string::npos, log.text().find("from local user 65534: it held its most connections already"))
        << log.text();
}

} // namespace
