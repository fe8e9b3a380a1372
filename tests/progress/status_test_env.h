#ifndef BRIM_TESTS_PROGRESS_STATUS_TEST_ENV_H
#define BRIM_TESTS_PROGRESS_STATUS_TEST_ENV_H

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "common/lock.h"
#include "common/messages.h"
#include "common/options.h"
#include "progress/progress_record.h"
#include "progress/status_server.h"
#include "support/loopback.h"
#include "support/temp_dir.h"

namespace test {

// The status server's three error answers, as a monitor expects them byte for byte.
const std::string parseErrorAnswer = "<error text=\"error parse request\" />";
const std::string missingCookieAnswer = "<error text=\"not specified secure cookie in request\" />";
const std::string wrongCookieAnswer = "<error text=\"secure cookie don't match\" />";

// A shared-memory key, lock file and free loopback port of this test process's
// own, with short server times; on the way out a server still running is killed
// and the segment removed.
class StatusTestEnv {
public:
    StatusTestEnv()
    {
        // The catalogue's first use logs the locale: not in the middle of a test.
        Messages::init();
        Lock::closeFile();
        Lock::fileName = dir_.file("installer.lock");
        ProgressShm::key = static_cast<key_t>(0x5B000000 | (getpid() & 0xFFFFFF));
        removeSegment();
        StatusServer::port = test::freeLoopbackPort();
        StatusServer::bindAddress = "127.0.0.1";
        StatusServer::firstAlarmMs = 60000;
        StatusServer::alarmIntervalMs = 60000;
        StatusServer::alarmRearms = 21;
        StatusServer::clientTimeoutMs = 5000;
        StatusServer::stopRequested = 0;
        Options::instance().statusCookie.clear();
    }
    ~StatusTestEnv()
    {
        killServer();
        removeSegment();
        try {
            Lock::closeFile();
        } catch (...) {
        }
        Options::instance().statusCookie.clear();
    }

    static int serverPid() { return Lock::test(Lock::statusServer); }

    static void killServer()
    {
        const int pid = serverPid();
        if (pid == 0)
            return;
        kill(pid, SIGKILL);
        waitUntil([] { return serverPid() == 0; }, 5000);
    }

    static bool segmentExists() { return shmget(ProgressShm::key, 0, 0) >= 0; }

    static void removeSegment()
    {
        const int id = shmget(ProgressShm::key, 0, 0);
        if (id >= 0)
            shmctl(id, IPC_RMID, nullptr);
    }

    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // A connected socket to the server with a few seconds' time-out on every
    // read and write, or -1 with errno set.
    static int connectServer()
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval limit = {5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        sockaddr_in address = test::loopbackAddress(StatusServer::port);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            const int errnum = errno;
            close(fd);
            errno = errnum;
            return -1;
        }
        return fd;
    }

    static void sendAll(int fd, const std::string& data)
    {
        std::size_t sent = 0;
        while (sent < data.size()) {
            const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
    }

    static std::string readAll(int fd)
    {
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

    // One status request as a client makes it: send, end the sending side, read
    // the answer to the end. "refused" when nobody listens.
    static std::string ask(const std::string& request)
    {
        const int fd = connectServer();
        if (fd < 0)
            return "refused";
        sendAll(fd, request);
        shutdown(fd, SHUT_WR);
        std::string answer = readAll(fd);
        close(fd);
        return answer;
    }

    // Waits until the server holds its semaphore and answers.
    static bool waitForServer()
    {
        return waitUntil([] { return serverPid() != 0 && ask("") == parseErrorAnswer; }, 5000);
    }

    static bool waitForEnd()
    {
        return waitUntil([] { return serverPid() == 0 && ask("") == "refused"; }, 5000);
    }

private:
    TempDir dir_;
};

} // namespace test

#endif
