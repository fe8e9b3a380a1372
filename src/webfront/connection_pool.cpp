#include "webfront/connection_pool.h"

namespace webfront {

ConnectionPool::ConnectionPool(std::size_t maxThreads) : maxThreads_(maxThreads ? maxThreads : 1) {}

ConnectionPool::~ConnectionPool() { shutdown(); }

void ConnectionPool::enqueue(std::function<void()> job)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    // Idle threads that have not woken yet count for the jobs before this one.
    if (jobs_.size() > idle_ && threads_.size() < maxThreads_)
        threads_.emplace_back([this] { work(); });
    else
        ready_.notify_one();
}

void ConnectionPool::shutdown()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

std::size_t ConnectionPool::threadCount()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

void ConnectionPool::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (jobs_.empty())
            return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

} // namespace webfront
