#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

#include "progress/status_server.h"
#include "progress/status_test_env.h"

namespace {

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// One client of the crowd: a staller connects and never sends; an asker sends
// its request once connected and reads the answer.
struct CrowdClient {
    int fd;
    bool asker;
    bool sent;
    bool done;
    std::string answer;
};

int connectLater(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address = test::loopbackAddress(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Drives the askers until each has its answer or been dropped, or `limitMs` passes.
void runCrowd(std::vector<CrowdClient>& crowd, int limitMs)
{
    const Clock::time_point start = Clock::now();
    std::vector<pollfd> fds;
    std::vector<CrowdClient*> active;
    do {
        fds.clear();
        active.clear();
        for (CrowdClient& client : crowd) {
            if (!client.asker || client.done || client.fd < 0)
                continue;
            fds.push_back(pollfd{client.fd, static_cast<short>(client.sent ? POLLIN : POLLOUT), 0});
            active.push_back(&client);
        }
        if (active.empty())
            return;
        if (poll(fds.data(), fds.size(), limitMs == 0 ? 0 : 100) <= 0)
            continue;
        for (std::size_t i = 0; i < active.size(); ++i) {
            CrowdClient& client = *active[i];
            if (fds[i].revents == 0)
                continue;
            if (!client.sent) {
                const std::string request = "<status/>";
                if (send(client.fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
                    client.done = true;
                    continue;
                }
                shutdown(client.fd, SHUT_WR);
                client.sent = true;
                continue;
            }
            char buffer[4096];
            const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
            if (n > 0)
                client.answer.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                client.done = true;
        }
    } while (millisecondsSince(start) < limitMs);
}

TEST(StatusLoadTest, StallingCrowdLeavesTheServerAnswering)
{
    test::StatusTestEnv env;
    StatusServer::start();
    ASSERT_TRUE(env.waitForServer());

    // 400 connections at once from loopback, three in four of them stalling.
    const int crowdSize = 400;
    std::vector<CrowdClient> crowd;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < crowdSize; ++i) {
        const int fd = connectLater(StatusServer::port);
        crowd.push_back(CrowdClient{fd, i % 4 == 3, false, false, std::string()});
        // Clients come in waves, and an asker sends as soon as it is connected.
        if (i % 20 == 19)
            runCrowd(crowd, 0);
    }
    runCrowd(crowd, 8000);
    const long crowdMs = millisecondsSince(start);

    int askers = 0;
    int answered = 0;
    for (const CrowdClient& client : crowd) {
        if (!client.asker)
            continue;
        ++askers;
        if (client.answer.compare(0, 10, "<progress>") == 0)
            ++answered;
    }

    // With the stallers still connected, a normal request gets through promptly.
    const Clock::time_point probe = Clock::now();
    const std::string answer = env.ask("<status/>");
    const long probeMs = millisecondsSince(probe);
    std::cout << "crowd of " << crowdSize << " (" << askers << " asking): " << answered << " answered in " << crowdMs
              << " ms; next request answered in " << probeMs << " ms" << std::endl;
    RecordProperty("answered", answered);
    RecordProperty("crowd_ms", static_cast<int>(crowdMs));
    RecordProperty("probe_ms", static_cast<int>(probeMs));

    EXPECT_EQ(answer.compare(0, 10, "<progress>"), 0) << answer;
    EXPECT_LT(probeMs, 3000);
    // The kernel resets part of a burst that overflows the listen queue of 5;
    // the server itself must go on serving through it.
    EXPECT_GT(answered, 0);
    EXPECT_NE(env.serverPid(), 0);

    for (CrowdClient& client : crowd) {
        if (client.fd >= 0)
            close(client.fd);
    }
}

// A request of the largest size the server reads, nested as deep as it goes.
std::string deepestRequest()
{
    const std::size_t depth = StatusServer::maxRequest / 7;
    std::string request;
    for (std::size_t i = 0; i < depth; ++i)
        request += "<a>";
    for (std::size_t i = 0; i < depth; ++i)
        request += "</a>";
    return request;
}

TEST(StatusLoadTest, DeepRequestsInALoopLeaveHonestQueriesPrompt)
{
    test::StatusTestEnv env;
    StatusServer::start();
    ASSERT_TRUE(env.waitForServer());

    const std::string attack = deepestRequest();
    ASSERT_LE(attack.size(), std::size_t(StatusServer::maxRequest));
    std::atomic<bool> stop(false);
    std::mutex answersGuard;
    std::vector<std::string> attackAnswers;
    std::vector<std::thread> attackers;
    for (int i = 0; i < 3; ++i) {
        attackers.emplace_back([&] {
            while (!stop) {
                const std::string answer = env.ask(attack);
                std::lock_guard<std::mutex> lock(answersGuard);
                attackAnswers.push_back(answer);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    long slowestMs = 0;
    std::string answer;
    for (int i = 0; i < 10; ++i) {
        const Clock::time_point start = Clock::now();
        answer = env.ask("<status/>");
        slowestMs = std::max(slowestMs, millisecondsSince(start));
        if (answer.compare(0, 10, "<progress>") != 0)
            break;
    }
    stop = true;
    for (std::thread& attacker : attackers)
        attacker.join();

    std::cout << attackAnswers.size() << " deep requests answered; slowest honest query " << slowestMs << " ms"
              << std::endl;
    EXPECT_EQ(answer.compare(0, 10, "<progress>"), 0) << answer;
    EXPECT_LT(slowestMs, 100);
    ASSERT_FALSE(attackAnswers.empty());
    for (const std::string& attackAnswer : attackAnswers)
        EXPECT_EQ(attackAnswer, test::parseErrorAnswer);
}

} // namespace
