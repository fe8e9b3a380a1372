// How the web server treats connections: answers go out at once, a connection
// serves many requests, idle and slow clients cannot take every worker (from
// the loopback or from many addresses), a body is read only when its sender
// may send it and at a rate, refusals do not flood the log, and a password
// check lets other pages through and survives a flood of new sessions.
#include "webfront/http_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include "support/log_capture.h"
#include "support/loopback.h"
#include "support/private_network.h"
#include "support/required_programs.h"
#include "webfront/connections_fixture.h"
#include "webfront/raw_connection.h"
#include "webfront/peer_table.h"
#include "webfront/session_gate.h"
#include "webfront/tls_server_fixture.h"

namespace {

using test::HttpServerConnections;
using test::hello;
using test::Connection;
using test::externalAddress;
using test::serverSocket;

TEST_F(HttpServerConnections, OneConnectionServesManyRequestsAndSendsWithoutDelay)
{
    startTls();
    Connection browser(server->port());
    ASSERT_TRUE(browser.handshake());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(browser.send("GET /hello HTTP/1.1\r\nHost: h\r\n\r\n")) << i;
        const std::string answer = browser.answer();
        ASSERT_NE(std::string::npos, answer.find("\r\n\r\nhello")) << "request " << i << ": " << answer;
        EXPECT_EQ(std::string::npos, answer.find("Connection: close")) << "request " << i;
    }
    const int socket = serverSocket(server->port(), browser.localPort());
    ASSERT_GE(socket, 0);
    int noDelay = 0;
    socklen_t length = sizeof noDelay;
    ASSERT_EQ(0, ::getsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, &length));
    EXPECT_EQ(1, noDelay);
}

TEST_F(HttpServerConnections, IdleConnectionsLeaveWorkersForOthers)
{
    // Only the server's want of workers may end them here.
    HttpServer::connectionLimits.headDeadline = std::chrono::seconds(120);
    startTls();
    std::vector<std::unique_ptr<Connection>> idle;
    for (int i = 0; i < 40; ++i)
        idle.emplace_back(new Connection(server->port()));
    EXPECT_EQ("hello 200", curl("/hello").text);
    // Served while every idle connection still waited: none had to end first.
    for (const auto& connection : idle)
        EXPECT_FALSE(connection->closedByServer(std::chrono::milliseconds(0)));
}

TEST_F(HttpServerConnections, AConnectionWithoutAWholeRequestHeadInTimeIsClosed)
{
    HttpServer::connectionLimits.headDeadline = std::chrono::milliseconds(1500);
    startTls();
    Connection silent(server->port());
    Connection handshakeOnly(server->port());
    ASSERT_TRUE(handshakeOnly.handshake());
    Connection trickling(server->port());
    ASSERT_TRUE(trickling.handshake());
    ASSERT_TRUE(trickling.send("GET /hello HTTP/1.1\r\n"));
    bool trickleCut = false;
    // A header line well within the read time-out, for far longer than the deadline.
    for (int line = 0; line < 60 && !trickleCut; ++line) {
        trickleCut = !trickling.send("X-Line: " + std::to_string(line) + "\r\n") ||
                     trickling.closedByServer(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(trickleCut);
    EXPECT_TRUE(silent.closedByServer(std::chrono::seconds(30)));
    EXPECT_TRUE(handshakeOnly.closedByServer(std::chrono::seconds(30)));
    // And the server serves on.
    EXPECT_EQ("hello 200", curl("/hello").text);
}

TEST_F(HttpServerConnections, AnAddressOtherThanTheLoopbackHoldsOnlyAFewConnections)
{
    const std::string external = externalAddress();
    if (external.empty())
        GTEST_SKIP() << "this machine has no IPv4 address but the loopback";
    HttpServer::connectionLimits.headDeadline = std::chrono::seconds(120);
    HttpServer::connectionLimits.keepAlive = std::chrono::seconds(120);
    HttpServer::connectionLimits.maxPerAddress = 6;
    startTls();
    std::vector<std::unique_ptr<Connection>> held;
    // Each handshake ends only after the server has counted the connection.
    for (int i = 0; i < 6; ++i) {
        held.emplace_back(new Connection(server->port(), external));
        ASSERT_TRUE(held.back()->handshake()) << i;
    }
    Connection probe(server->port(), external);
    EXPECT_FALSE(probe.handshake());
    EXPECT_TRUE(probe.closedByServer(std::chrono::seconds(30)));
    for (const auto& connection : held)
        EXPECT_FALSE(connection->closedByServer(std::chrono::milliseconds(0)));
    // The loopback has no such bound.
    std::vector<std::unique_ptr<Connection>> local;
    for (int i = 0; i < 10; ++i)
        local.emplace_back(new Connection(server->port()));
    EXPECT_EQ("hello 200", curl("/hello").text);
    for (const auto& connection : local)
        EXPECT_FALSE(connection->closedByServer(std::chrono::milliseconds(0)));
}

TEST_F(HttpServerConnections, SlowAndLargeBodiesFromManyAddressesLeaveTheOperatorServed)
{
    withPeers(9, [this] {
        HttpServer::connectionLimits.headDeadline = std::chrono::seconds(2);
        HttpServer::connectionLimits.maxPerAddress = 4;
        startTls();
        server->setBodyPolicy(cookiePolicy);
        // Four from each of eight addresses, twice the workers: half announce a
        // body larger than anyone not logged in may send, half a small one,
        // and all of them send a byte now and then.
        std::vector<std::unique_ptr<Connection>> large, slow;
        for (int peer = 1; peer <= 8; ++peer) {
            const std::string from = test::peerAddresses(peer).back();
            for (int i = 0; i < 2; ++i) {
                large.emplace_back(new Connection(server->port(), from));
                ASSERT_TRUE(large.back()->handshake()) << from;
                ASSERT_TRUE(large.back()->send("POST /hello HTTP/1.1\r\nHost: h\r\nContent-Length: 1000000\r\n\r\nx"));
                slow.emplace_back(new Connection(server->port(), from));
                ASSERT_TRUE(slow.back()->handshake()) << from;
                ASSERT_TRUE(slow.back()->send("POST /hello HTTP/1.1\r\nHost: h\r\nContent-Length: 900\r\n\r\nx"));
            }
        }
        // The operator, from another address and through the loopback.
        const double fromPeer = operatorFetch("--interface 10.213.0.9");
        const double fromLoopback = operatorFetch();
        EXPECT_GE(fromPeer, 0);
        EXPECT_GE(fromLoopback, 0);
        EXPECT_LT(fromPeer, 10);
        EXPECT_LT(fromLoopback, 10);
        // A large body is refused unread; a slow one is cut well before it is whole.
        for (const auto& connection : large)
            EXPECT_TRUE(connection->closedByServer(std::chrono::seconds(10)));
        std::size_t cut = 0;
        for (int tick = 0; tick < 20 && cut < slow.size(); ++tick) {
            cut = 0;
            for (const auto& connection : slow)
                cut += !connection->send("y") || connection->closedByServer(std::chrono::milliseconds(0));
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        EXPECT_EQ(slow.size(), cut);
    });
}

TEST_F(HttpServerConnections, IdleConnectionsCannotTakeEveryWorkerFromTheOperator)
{
    withPeers(2, [this] {
        // Only the server's want of workers may end them here.
        HttpServer::connectionLimits.headDeadline = std::chrono::seconds(120);
        startTls();
        std::vector<std::unique_ptr<Connection>> idle;
        for (int i = 0; i < 30; ++i)
            idle.emplace_back(new Connection(server->port()));
        for (int i = 0; i < 6; ++i)
            idle.emplace_back(new Connection(server->port(), "10.213.0.1"));
        for (int round = 0; round < 3; ++round) {
            const double fromLoopback = operatorFetch();
            const double fromPeer = operatorFetch("--interface 10.213.0.2");
            EXPECT_GE(fromLoopback, 0) << round;
            EXPECT_GE(fromPeer, 0) << round;
            EXPECT_LT(fromLoopback, 10) << round;
            EXPECT_LT(fromPeer, 10) << round;
            // The idle ones come back as their workers are taken from them.
            for (auto& connection : idle)
                if (connection->closedByServer(std::chrono::milliseconds(0)))
                    connection.reset(new Connection(server->port()));
        }
    });
}

TEST_F(HttpServerConnections, RefusalsOfOneAddressAreToldOnceAMinute)
{
    withPeers(1, [this] {
        HttpServer::connectionLimits.headDeadline = std::chrono::seconds(120);
        HttpServer::connectionLimits.maxPerAddress = 1;
        startTls();
        Connection held(server->port(), "10.213.0.1");
        ASSERT_TRUE(held.handshake());
        const test::LogCapture log(3);
        for (int i = 0; i < 200; ++i) {
            Connection refused(server->port(), "10.213.0.1");
            ASSERT_TRUE(refused.closedByServer(std::chrono::seconds(10))) << i;
        }
        const std::string text = log.text();
        std::size_t lines = 0;
        for (std::string::size_type at = text.find("refused"); at != std::string::npos; at = text.find("refused", at + 1))
            ++lines;
        EXPECT_EQ(1u, lines) << text.substr(0, 2000);
        EXPECT_NE(std::string::npos, text.find("refused 1 connection from 10.213.0.1")) << text.substr(0, 2000);
    });
}

TEST_F(HttpServerConnections, TheListenerQueuesAFloodOfConnections)
{
    BRIM_REQUIRE_PROGRAMS("ss");
    startTls();
    const test::CommandOutput listening =
        test::commandOutput("ss -ltnH 'sport = :" + std::to_string(server->port()) + "'");
    // ss shows a listener's queue bound as its Send-Q, the third column.
    std::istringstream columns(listening.text);
    std::string state, received, queue;
    columns >> state >> received >> queue;
    EXPECT_EQ("128", queue) << listening.text;
}

TEST(PeerTableTest, KnowsTheLoopback)
{
    const struct {
        const char* address;
        bool loopback;
    } cases[] = {{"127.0.0.1", true},        {"127.1.2.3", true},  {"::1", true}, {"::ffff:127.0.0.1", true},
                 {"10.0.0.127", false},      {"128.0.0.1", false}, {"", false}, {"::ffff:10.0.0.1", false},
                 {"fe80::1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.loopback, webfront::isLoopbackAddress(c.address)) << c.address;
}

// Password checks under a real server, through the process's form-token-free gate.
class PasswordCheckWhileServing : public HttpServerConnections {
protected:
    void startWithGate(webfront::PasswordChecker checker)
    {
        gate.reset(new webfront::SessionGate(webfront::monotonicNow, "", std::move(checker),
                                             [](HttpRequest& request) { hello(request); }));
        startTls();
        server->registerUri("/login", [this](HttpRequest& request) {
            // Called again while its check runs: the session it started from stays its own.
            auto started = before.find(&request);
            if (started == before.end()) {
                gate->sessions().createSession();
                started = before.emplace(&request, gate->sessions().currentSessionId()).first;
            }
            const bool in = gate->logInWithPassword(request, "op", request.input);
            if (request.parked)
                return;
            const bool same = in ? started->second != gate->sessions().currentSessionId()
                                 : started->second == gate->sessions().currentSessionId();
            before.erase(started);
            request.printf("HTTP/1.1 200 OK\r\nContent-length: 2\r\n\r\n%c%c", in ? 'y' : 'n', same ? 's' : 'x');
            request.endOfOutput();
        });
    }

    void TearDown() override
    {
        release(); // a failed test must not leave the check waiting
        HttpServerConnections::TearDown();
    }

    // A gate whose check of the password "right" is held until `release`;
    // the login of /login starts, and true once its check runs.
    bool startHeldLogin()
    {
        startWithGate([this](const std::string&, const std::string& password, const std::string&) {
            std::unique_lock<std::mutex> lock(mutex);
            checking = true;
            changed.notify_all();
            // Released by the test, or given up on so that a failure cannot hang it.
            changed.wait_for(lock, std::chrono::seconds(25), [this] { return released; });
            return password == "right";
        });
        login = std::async(std::launch::async, [this] { return curl("/login", "--data-binary right"); });
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return checking; });
    }
    // Ends the held check; whether it was still held.
    bool release()
    {
        bool held;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            held = !released;
            released = true;
        }
        changed.notify_all();
        return held;
    }

    std::unique_ptr<webfront::SessionGate> gate;
    // On the handler thread: the session each login started from.
    std::map<const HttpRequest*, std::string> before;
    std::mutex mutex;
    std::condition_variable changed;
    bool checking = false;
    bool released = false;
    std::future<test::CommandOutput> login;
};

TEST_F(PasswordCheckWhileServing, OtherPagesAreServedDuringACheck)
{
    ASSERT_TRUE(startHeldLogin());
    const test::CommandOutput other = curl("/hello");
    EXPECT_TRUE(release());
    EXPECT_EQ("hello 200", other.text);
    // The login still moves the session it started from.
    EXPECT_EQ("ys 200", login.get().text);
}

TEST_F(PasswordCheckWhileServing, ARightPasswordSurvivesAFloodOfNewSessions)
{
    ASSERT_TRUE(startHeldLogin());
    server->registerUri("/page", [this](HttpRequest& request) { gate->checkSession(request); });
    // Cookie-less pages, each making a session: more than the table holds.
    std::string urls;
    for (std::size_t i = 0; i < 2 * webfront::SessionTable::maxSessions; ++i)
        urls += " '" + url("/page") + "'";
    test::commandOutput("curl -sk --max-time 20 -o /dev/null" + urls);
    release();
    EXPECT_EQ("ys 200", login.get().text);
}

TEST_F(PasswordCheckWhileServing, AnAddressHasOneCheckAtATimeAndTheThrottleStaysExact)
{
    std::atomic<int> calls(0);
    std::atomic<int> running(0);
    std::atomic<int> mostRunning(0);
    startWithGate([&](const std::string&, const std::string&, const std::string&) {
        const int now = ++running;
        mostRunning = std::max(mostRunning.load(), now);
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        --running;
        return false;
    });
    std::vector<std::future<test::CommandOutput>> logins;
    for (int i = 0; i < 9; ++i)
        logins.push_back(std::async(std::launch::async, [this] { return curl("/login", "--data-binary wrong"); }));
    for (auto& login : logins)
        EXPECT_EQ("ns 200", login.get().text);
    EXPECT_EQ(static_cast<int>(webfront::LoginThrottle::maxFailures), calls.load());
    EXPECT_EQ(1, mostRunning.load());
}

TEST_F(PasswordCheckWhileServing, WrongLoginsFromManyLoopbackAddressesLeaveTheOperatorsLoginsAlone)
{
    // A refusal waits as long as PAM's usual failure delay.
    startWithGate([](const std::string&, const std::string& password, const std::string&) {
        if (password == "right")
            return password_check::Verdict(true);
        return password_check::Verdict(false, std::chrono::seconds(2));
    });
    gate->setWebSecret("0neTime");
    server->registerUri("/page", [this](HttpRequest& request) {
        if (gate->checkSession(request))
            hello(request);
    });
    // A local user has all of 127.0.0.0/8: sixteen addresses, each keeping
    // two wrong logins outstanding.
    std::atomic<bool> stop(false);
    std::vector<std::thread> attackers;
    for (int address = 1; address <= 16; ++address)
        for (int i = 0; i < 2; ++i)
            attackers.emplace_back([this, address, &stop] {
                while (!stop) {
                    curl("/login", "--interface 127.0.1." + std::to_string(address) + " --data-binary wrong");
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int i = 0; i < 4; ++i) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("ys 200", curl("/login", "--data-binary right").text) << i;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << i;
    }
    const test::CommandOutput secret = curl("/page?secret=0neTime");
    stop = true;
    for (std::thread& attacker : attackers)
        attacker.join();
    EXPECT_EQ(" 303", secret.text.substr(secret.text.size() - 4)) << secret.text;
}

} // namespace
