#ifndef BRIM_WEBFRONT_CONNECTION_POOL_H
#define BRIM_WEBFRONT_CONNECTION_POOL_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The web server's workers, one per connection: a thread is started whenever
// every thread is busy, up to a bound; beyond it connections wait their turn.
// The HTTP library's own pool has a few threads, which a few idle clients take.
//
// Threads: `enqueue` on the server's listening thread; the jobs on the pool's.
// `shutdown` runs what is queued and joins every thread; nothing may be
// enqueued after it. Nothing throws but std::bad_alloc and std::system_error.
namespace webfront {

class ConnectionPool {
public:
    explicit ConnectionPool(std::size_t maxThreads);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void enqueue(std::function<void()> job);
    void shutdown();

    std::size_t threadCount();

private:
    void work();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace webfront

#endif
