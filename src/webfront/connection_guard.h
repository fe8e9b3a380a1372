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

#include "webfront/refusal_log.h"

// Keeps idle and slow clients from holding the web server's workers: a
// connection that has not delivered a whole request (its TLS handshake, head
// and body) within its deadline is shut down, an address other than the
// loopback may hold only a few connections at once (a browser opens about six;
// an operator behind an ssh tunnel comes from the loopback), and when every
// worker is taken a connection waiting on its client gives its worker up (of
// the address with the most such connections, the one waiting longest). Refusals and closings are logged at most once a minute per
// address, with their count.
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
        // The slowest a request body may come, in bytes a second: a body of N
        // bytes is due N / minBodyRate seconds after the head's deadline.
        std::size_t minBodyRate;
    };

    explicit ConnectionGuard(const Limits& limits);
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // A connection on `fd` starts; its head is due within the deadline. An
    // address that already holds its most connections gets 0 and the socket
    // shut down at once.
    Id open(int fd);
    // The connection's request head is in. With no body the deadline ends
    // until the answer is out; a body of `bodyLength` bytes is due at the
    // slowest rate allowed, and until it is in (or `bodyTrusted`) the
    // connection may be shut to free its worker.
    void headReceived(Id id, std::size_t bodyLength);
    // The body belongs to a logged-in operator: its worker is not taken away
    // (its deadline stands).
    void bodyTrusted(Id id);
    // The body is in: no deadline until the answer is out.
    void bodyReceived(Id id);
    // The answer goes out without the rest of the request: once it is out
    // the connection ends rather than being kept alive.
    void closeAfterAnswer(Id id);
    // The answer is out: the next head is due within keep-alive and deadline.
    // For a connection to close after its answer, ends it instead, lingering
    // a moment (see below) on the calling thread.
    void answered(Id id);
    // The socket is about to be closed; `id` may be 0.
    void close(Id id);

    // Every worker is taken: shuts down a connection that has waited on its
    // client (for a head or for an untrusted body) for more than a moment, of
    // the address with the most of them the one waiting longest, so its worker
    // takes the next one. False when none has.
    bool freeAWorker();

    std::size_t openCount() const;

    static bool isLoopback(const std::string& address);

    // Ends a connection whose client may still be sending what was not read:
    // the answer and the end of stream go first, then what arrives is read
    // and dropped for at most `linger` (or up to a bound) before the socket is
    // shut. Shut at once, the unread bytes would make the kernel reset the
    // connection, and the reset can destroy the answer before the client
    // reads it.
    static void lingeringShutdown(int fd, std::chrono::milliseconds linger);

private:
    enum State { waitingForHead, waitingForBody, serving };
    struct Entry {
        int fd;
        std::string address;
        State state;
        bool trusted;
        bool closeAfterAnswer;
        Clock::time_point since; // the state's start
        Clock::time_point due;
        bool shut;
    };

    void watch();
    void shutDown(Entry& connection, const char* why);
    void tellRefused(const std::string& address, std::size_t count);
    void tellClosed(const std::string& address, std::size_t count, const char* why);
    std::size_t countFrom(const std::string& address) const;
    static bool waitsOnClient(const Entry& connection);

    const Limits limits_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Id, Entry> entries_;
    Id lastId_ = 0;
    RefusalLog refusals_; // connections refused by the per-address bound
    RefusalLog closings_; // connections shut for being late or to free a worker
    bool stopping_ = false;
    std::thread watchdog_;
};

} // namespace webfront

#endif
