#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/options.h"
#include "progress/progress.h"
#include "progress/progress_record.h"
#include "progress/status_server.h"
#include "progress/status_test_env.h"
#include "support/log_capture.h"

namespace {

using Clock = std::chrono::steady_clock;

long millisecondsSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

class StatusServerTest : public ::testing::Test {
protected:
    void startServer()
    {
        StatusServer::start();
        ASSERT_TRUE(env.waitForServer()) << "no server answering on port " << StatusServer::port;
    }

    test::StatusTestEnv env;
};

TEST_F(StatusServerTest, AnswersEveryKindOfRequestAndKeepsServing)
{
    Options::instance().statusCookie = "c00kie";
    Progress().stage(3, 2);
    Progress().step("download", "File downloading a.rpm");
    startServer();
    const std::string progress =
        "<progress><stage stage=\"3\" stage_n=\"4\" id=\"download\" title=\"Downloading packages\" />"
        "<step step=\"1\" step_n=\"2\" id=\"download\" title=\"File downloading a.rpm\" /></progress>";
    const std::string padded = "<status cookie=\"c00kie\">" + std::string(200, ' ') + "</status>";
    const std::string oversize = "<status cookie=\"c00kie\">" + std::string(70 * 1024, ' ') + "</status>";
    const struct {
        const char* name;
        std::string request;
        std::string answer;
    } cases[] = {
        {"right cookie", "<status cookie=\"c00kie\"/>", progress},
        {"request of many reads", padded, progress},
        {"empty request", "", test::parseErrorAnswer},
        {"malformed", "<status cookie=\"c00kie\"", test::parseErrorAnswer},
        {"no cookie while one is set", "<status/>", test::missingCookieAnswer},
        {"wrong cookie", "<status cookie=\"c00kiE\"/>", test::wrongCookieAnswer},
        {"oversize", oversize, test::parseErrorAnswer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(env.ask(c.request), c.answer) << c.name;

    // A request that trickles in is answered as a whole.
    const int fd = env.connectServer();
    ASSERT_GE(fd, 0);
    for (const char* chunk : {"<status ", "cookie=\"c0", "0kie\"/", ">"}) {
        env.sendAll(fd, chunk);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    shutdown(fd, SHUT_WR);
    EXPECT_EQ(env.readAll(fd), progress);
    close(fd);
    EXPECT_NE(env.serverPid(), 0);
}

TEST_F(StatusServerTest, SilentClientIsDroppedWithoutHoldingOthers)
{
    StatusServer::clientTimeoutMs = 1000;
    startServer();
    const int silent = env.connectServer();
    ASSERT_GE(silent, 0);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(env.ask("<q/>").substr(0, 10), "<progress>");
    EXPECT_LT(millisecondsSince(start), 500);

    char byte;
    EXPECT_LE(recv(silent, &byte, 1, 0), 0) << "the server should give up on a silent client";
    const long dropped = millisecondsSince(start);
    EXPECT_GE(dropped, 700);
    EXPECT_LT(dropped, 3000);
    close(silent);
    EXPECT_NE(env.serverPid(), 0);
}

TEST_F(StatusServerTest, FinishedRunEndsTheServerAfterTheWholeAnswer)
{
    Options::instance().statusCookie = "c00kie";
    startServer();
    Progress().stage(4, 1);
    Progress().fail(std::string(8000, 'e'));
    // Error answers leave it running, even now.
    EXPECT_EQ(env.ask("<q cookie=\"nope\"/>"), test::wrongCookieAnswer);
    EXPECT_EQ(env.ask("<q/>"), test::missingCookieAnswer);
    EXPECT_NE(env.serverPid(), 0);

    const std::string answer = env.ask("<q cookie=\"c00kie\"/>");
    const std::string whole = "<progress finished=\"true\" failed=\"true\"><error>" + std::string(8000, 'e') +
                              "</error><stage stage=\"4\" stage_n=\"4\" id=\"inst\" title=\"Applying changes to the "
                              "system\" /><step step=\"0\" step_n=\"1\" id=\"\" title=\"\" /></progress>";
    EXPECT_EQ(answer, whole);
    ASSERT_TRUE(env.waitForEnd());
    EXPECT_EQ(env.ask("<q cookie=\"c00kie\"/>"), "refused");
    EXPECT_FALSE(env.segmentExists()) << "a stopping server marks the segment for removal";
}

TEST_F(StatusServerTest, SigtermEndsTheServerAtOnce)
{
    startServer();
    const Clock::time_point start = Clock::now();
    StatusServer::stop();
    ASSERT_TRUE(env.waitForEnd());
    EXPECT_LT(millisecondsSince(start), 1000);
    EXPECT_FALSE(env.segmentExists());
}

TEST_F(StatusServerTest, SigtermWhileAClientStallsStillEndsIt)
{
    startServer();
    const int silent = env.connectServer();
    ASSERT_GE(silent, 0);
    const int trickle = env.connectServer();
    env.sendAll(trickle, "<q");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point start = Clock::now();
    StatusServer::stop();
    ASSERT_TRUE(env.waitForEnd());
    EXPECT_LT(millisecondsSince(start), 1500);
    close(silent);
    close(trickle);
}

TEST_F(StatusServerTest, AlarmScheduleEndsTheServer)
{
    // Alarms at 300 ms and then every 100 ms; the fourth one ends it at 600 ms.
    StatusServer::firstAlarmMs = 300;
    StatusServer::alarmIntervalMs = 100;
    StatusServer::alarmRearms = 3;
    const Clock::time_point start = Clock::now();
    startServer();
    // Requests neither end nor extend its life.
    EXPECT_EQ(env.ask("<q/>").substr(0, 10), "<progress>");
    ASSERT_TRUE(env.waitForEnd());
    const long lifetime = millisecondsSince(start);
    EXPECT_GE(lifetime, 550);
    EXPECT_LT(lifetime, 2500);
    EXPECT_FALSE(env.segmentExists());
}

TEST_F(StatusServerTest, SecondStartLeavesTheRunningServerInPlace)
{
    test::LogCapture log(2);
    startServer();
    const int first = env.serverPid();
    EXPECT_NE(log.text().find("Server for reporting status run OK: pid="), std::string::npos) << log.text();

    log.clear();
    Options::instance().statusCookie = "next-run";
    StatusServer::start();
    EXPECT_EQ(log.text(), "Server for reporting status is already running: pid=" + std::to_string(first) + "\n");
    EXPECT_EQ(env.serverPid(), first);
    // The running server follows the new run's cookie rule.
    EXPECT_EQ(env.ask("<q/>"), test::missingCookieAnswer);
    EXPECT_EQ(env.ask("<q cookie=\"next-run\"/>").substr(0, 10), "<progress>");
}

// Whoever reads the run's output through a pipe must see its end when the run
// ends, not when the server does, many minutes later.
TEST_F(StatusServerTest, ServerKeepsNoDescriptorOfTheRun)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    startServer();
    close(fds[1]);
    const int flags = fcntl(fds[0], F_GETFL);
    fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
    char byte;
    ssize_t n = -1;
    for (int i = 0; i < 100 && n != 0; ++i) {
        n = read(fds[0], &byte, 1);
        if (n != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(fds[0]);
    EXPECT_EQ(n, 0) << "the server still holds the pipe's writing end";
    EXPECT_EQ(env.ask("<q/>").substr(0, 10), "<progress>");
}

TEST_F(StatusServerTest, NewRunClearsTheLastRunsOutcome)
{
    Progress().fail("last run broke");
    startServer();
    {
        ProgressShm shm;
        EXPECT_EQ(shm.data()->finished + shm.data()->failed, 0);
        EXPECT_EQ(fieldText(shm.data()->errorText), "");
    }
    EXPECT_EQ(env.ask("<q/>").substr(0, 10), "<progress>");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(env.serverPid(), 0) << "a stale finished record stopped the new run's server";
}

TEST_F(StatusServerTest, RestartsOnTheSamePortRightAway)
{
    // A client the server gives up on leaves the server's side in TIME_WAIT.
    StatusServer::clientTimeoutMs = 200;
    startServer();
    const int silent = env.connectServer();
    char byte;
    EXPECT_LE(recv(silent, &byte, 1, 0), 0);
    close(silent);
    StatusServer::stop();
    ASSERT_TRUE(env.waitForEnd());
    startServer();
}

// The listening line of /proc/net/tcp for `port`: local address in hex.
std::string listeningAddress(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.size() > 5 && local.substr(local.size() - 5) == wanted)
            return local.substr(0, local.size() - 5);
    }
    return "none";
}

TEST_F(StatusServerTest, WithoutCookieListensOnLoopbackOnly)
{
    StatusServer::bindAddress.clear();
    startServer();
    EXPECT_EQ(listeningAddress(StatusServer::port), "0100007F");
}

TEST_F(StatusServerTest, ServerSocketsAreCloseOnExec)
{
    startServer();
    const int silent = env.connectServer();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string fdDir = "/proc/" + std::to_string(env.serverPid()) + "/fd";
    DIR* dir = opendir(fdDir.c_str());
    ASSERT_NE(dir, nullptr);
    int sockets = 0;
    while (dirent* entry = readdir(dir)) {
        char target[256] = {};
        if (readlink((fdDir + "/" + entry->d_name).c_str(), target, sizeof target - 1) <= 0 ||
            std::string(target).compare(0, 7, "socket:") != 0)
            continue;
        std::ifstream info("/proc/" + std::to_string(env.serverPid()) + "/fdinfo/" + entry->d_name);
        std::string key;
        std::string flags;
        while (info >> key && key != "flags:")
            info >> flags;
        info >> flags;
        EXPECT_NE(std::stoul(flags, nullptr, 8) & O_CLOEXEC, 0u) << "descriptor " << entry->d_name;
        ++sockets;
    }
    closedir(dir);
    EXPECT_EQ(sockets, 2) << "the listening socket and the silent client's";
    close(silent);
}

} // namespace
