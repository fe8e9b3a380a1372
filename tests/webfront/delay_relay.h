#ifndef BRIM_TESTS_WEBFRONT_DELAY_RELAY_H
#define BRIM_TESTS_WEBFRONT_DELAY_RELAY_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback.h"

// A relay on the loopback that forwards each connection to a port and delays
// every byte by a fixed time each way: the operator's ssh tunnel to a distant
// machine, as the server sees it (a loopback peer with a real round trip).
//
// Threads: one accepting, two for each connection (one a direction); all end
// with the object. Throws std::runtime_error when it cannot listen.
namespace test {

class DelayRelay {
public:
    DelayRelay(int targetPort, std::chrono::milliseconds oneWay) : target_(targetPort), delay_(oneWay)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopbackAddress(0);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 64) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the relay cannot listen");
        port_ = ntohs(address.sin_port);
        accepting_ = std::thread([this] { acceptAll(); });
    }

    ~DelayRelay()
    {
        stopping_ = true;
        // The list grows only on the accepting thread, which ends first.
        accepting_.join();
        for (std::thread& thread : threads_)
            thread.join();
        ::close(listener_);
        for (const int fd : sockets_)
            ::close(fd);
    }

    int port() const { return port_; }

private:
    typedef std::chrono::steady_clock Clock;

    void acceptAll()
    {
        while (!stopping_) {
            pollfd wait = {listener_, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in address = loopbackAddress(target_);
            if (::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            sockets_.push_back(client);
            sockets_.push_back(server);
            threads_.emplace_back([this, client, server] { carry(client, server); });
            threads_.emplace_back([this, client, server] { carry(server, client); });
        }
    }

    // Bytes read from `from` are written to `to` one delay after they came.
    void carry(int from, int to)
    {
        std::deque<std::pair<Clock::time_point, std::string>> line; // an empty text: the end of stream
        bool ended = false;
        while (!stopping_) {
            const Clock::time_point now = Clock::now();
            while (!line.empty() && line.front().first + delay_ <= now) {
                const std::string& bytes = line.front().second;
                if (bytes.empty()) {
                    ::shutdown(to, SHUT_WR);
                    return;
                }
                if (::send(to, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
                    ::shutdown(from, SHUT_RD);
                    return;
                }
                line.pop_front();
            }
            int timeout = 50;
            if (!line.empty())
                timeout = static_cast<int>(std::max<long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(line.front().first + delay_ - now)
                           .count()));
            pollfd wait = {from, static_cast<short>(ended ? 0 : POLLIN), 0};
            if (::poll(&wait, 1, std::min(timeout, 50)) <= 0 || ended)
                continue;
            char buffer[16 * 1024];
            const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ended = true;
                line.emplace_back(Clock::now(), std::string());
            } else {
                line.emplace_back(Clock::now(), std::string(buffer, static_cast<std::size_t>(got)));
            }
        }
    }

    const int target_;
    const std::chrono::milliseconds delay_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread accepting_;
    std::vector<std::thread> threads_;
    std::vector<int> sockets_;
};

} // namespace test

#endif
