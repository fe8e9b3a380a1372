#ifndef BRIM_WEBFRONT_CONNECTION_POOL_H
#define BRIM_WEBFRONT_CONNECTION_POOL_H

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The web server's workers, one per connection: a thread is started whenever
// every thread is busy, up to a bound; beyond it connections wait their turn.
// While one waits, the pool keeps asking `freeAWorker` (once for each waiting
// connection, again every few milliseconds for as long as any waits) to end a
// connection that holds a worker for nothing. The HTTP library's own pool has
// a few threads, which a few idle clients take.
//
// Threads: `enqueue` on the server's listening thread; the jobs on the pool's;
// `freeAWorker` on a relief thread of the pool's own, outside its lock.
// `shutdown` runs what is queued and joins every thread; nothing may be
// enqueued after it. Nothing throws but std::bad_alloc and std::system_error.
namespace webfront {

class ConnectionPool {
public:
    // `freeAWorker` returns whether it ended a connection; null: never asked.
    explicit ConnectionPool(std::size_t maxThreads, std::function<bool()> freeAWorker = nullptr);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> job);
    void shutdown();

    std::size_t threadCount();

private:
    void work();
    void relieve();
    // Connections waiting for a thread when none can be started; under mutex_.
    std::size_t starved() const;

    const std::size_t maxThreads_;
    const std::function<bool()> freeAWorker_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::condition_variable pressure_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::thread relief_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace webfront

#endif
