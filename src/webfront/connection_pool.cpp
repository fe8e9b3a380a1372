#include "webfront/connection_pool.h"

#include <utility>

namespace webfront {

namespace {

// How long the relief thread waits before asking again while connections
// still wait: the worker it freed may take one that was queued earlier, and a
// connection starts waiting on its client only once its worker has it.
const std::chrono::milliseconds reliefPause(20);

} // namespace

ConnectionPool::ConnectionPool(std::size_t maxThreads, std::function<bool()> freeAWorker)
    : maxThreads_(maxThreads ? maxThreads : 1), freeAWorker_(std::move(freeAWorker))
{
    if (freeAWorker_)
        relief_ = std::thread([this] { relieve(); });
}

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
    if (starved())
        pressure_.notify_one();
}

void ConnectionPool::shutdown()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    pressure_.notify_all();
    if (relief_.joinable())
        relief_.join();
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

std::size_t ConnectionPool::threadCount()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

std::size_t ConnectionPool::starved() const
{
    return threads_.size() >= maxThreads_ && jobs_.size() > idle_ ? jobs_.size() - idle_ : 0;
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

void ConnectionPool::relieve()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        const std::size_t waiting = starved();
        if (!waiting) {
            pressure_.wait(lock);
            continue;
        }
        lock.unlock();
        for (std::size_t freed = 0; freed < waiting && freeAWorker_(); ++freed) {
        }
        lock.lock();
        pressure_.wait_for(lock, reliefPause);
    }
}

} // namespace webfront
