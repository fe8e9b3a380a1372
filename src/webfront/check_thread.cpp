#include "webfront/check_thread.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "webfront/handler_wakeup.h"

namespace webfront {

CheckThread::CheckThread(PasswordChecker check) : check_(std::move(check)) {}

CheckThread::~CheckThread()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

std::uint64_t CheckThread::submit(const std::string& user, const std::string& password,
                                  const std::string& clientAddress)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    const std::uint64_t ticket = ++lastTicket_;
    queue_.push_back(Job{ticket, user, password, clientAddress});
    changed_.notify_all();
    return ticket;
}

bool CheckThread::take(std::uint64_t ticket, bool& accepted)
{
    Outcome outcome;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = outcomes_.find(ticket);
        if (found == outcomes_.end() || Clock::now() < found->second.due)
            return false;
        outcome = found->second;
        outcomes_.erase(found);
    }
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    accepted = outcome.accepted;
    return true;
}

void CheckThread::forget(std::uint64_t ticket)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (ticket == running_)
        forgotten_.insert(ticket);
    outcomes_.erase(ticket);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [ticket](const Job& job) { return job.ticket == ticket; }),
                 queue_.end());
}

CheckThread::Outcome CheckThread::check(Job& job)
{
    Outcome outcome;
    try {
        const password_check::Verdict verdict = check_(job.user, job.password, job.clientAddress);
        outcome.accepted = verdict.accepted;
        outcome.due = Clock::now() + (verdict.accepted ? Clock::duration::zero() : verdict.failDelay);
    } catch (...) {
        outcome.failure = std::current_exception();
        outcome.due = Clock::now();
    }
    ::explicit_bzero(&job.password[0], job.password.size());
    return outcome;
}

bool CheckThread::tellDue(Clock::time_point& next)
{
    const Clock::time_point now = Clock::now();
    next = Clock::time_point::max();
    bool due = false;
    for (auto& entry : outcomes_) {
        Outcome& outcome = entry.second;
        if (outcome.told)
            continue;
        if (outcome.due <= now)
            outcome.told = due = true;
        else
            next = std::min(next, outcome.due);
    }
    return due;
}

void CheckThread::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        Clock::time_point next;
        if (tellDue(next)) {
            lock.unlock();
            wakeHandlers();
            lock.lock();
            continue;
        }
        if (queue_.empty()) {
            if (next == Clock::time_point::max())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, next);
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        running_ = job.ticket;
        lock.unlock();
        const Outcome outcome = check(job);
        lock.lock();
        running_ = 0;
        if (forgotten_.erase(job.ticket) == 0)
            outcomes_[job.ticket] = outcome;
    }
}

} // namespace webfront
