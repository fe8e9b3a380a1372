#ifndef BRIM_WEBFRONT_CONNECTION_GUARD_H
#define BRIM_WEBFRONT_CONNECTION_GUARD_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Keeps idle and slow clients from holding the web server's workers: a
// connection that has not delivered a whole request head (its TLS handshake
// included) within the deadline is shut down, and an address other than the
// loopback may hold only a few connections at once (a browser opens about six;
// an operator behind an ssh tunnel comes from the loopback).
//
// Threads: any worker may call any member; one mutex guards the table, and a
// watchdog thread of the guard's own shuts late connections down. A descriptor
// stays registered from `open` until `close`, which its owner calls before it
// closes the socket, so a descriptor number that has been reused is never shut
// down. Nothing throws but std::bad_alloc and std::system_error (no thread).
namespace webfront {

class ConnectionGuard {
public:
    typedef std::chrono::steady_clock Clock;
    typedef std::uint64_t Id; // 0: no connection

    struct Limits {
        // From the connection's start, or from an answer's end, to a whole request head.
        std::chrono::milliseconds headDeadline;
        // How long the server waits for the next request of a kept-alive connection.
        std::chrono::milliseconds keepAlive;
        // Connections one address other than the loopback may hold.
        std::size_t maxPerAddress;
    };

    explicit ConnectionGuard(const Limits& limits);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // A connection on `fd` starts; its head is due within the deadline. An
    // address that already holds its most connections gets 0 and the socket
    // shut down at once.
    Id open(int fd);
    // The connection's request head is in: no deadline until its answer is out.
    void headReceived(Id id);
    // The answer is out: the next head is due within keep-alive and deadline.
    void answered(Id id);
    // The socket is about to be closed; `id` may be 0.
    void close(Id id);

    std::size_t openCount() const;

    static bool isLoopback(const std::string& address);

private:
    struct Entry {
        int fd;
        std::string address;
        bool waiting; // for a request head
        Clock::time_point due;
        bool shut;
    };

    void watch();
    std::size_t countFrom(const std::string& address) const;

    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Id, Entry> entries_;
    Id lastId_ = 0;
    bool stopping_ = false;
    std::thread watchdog_;
};

} // namespace webfront

#endif
