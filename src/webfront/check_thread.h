#ifndef BRIM_WEBFRONT_CHECK_THREAD_H
#define BRIM_WEBFRONT_CHECK_THREAD_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "webfront/password_check.h"

// Runs the password checks of web logins off the server's threads: one at a
// time, in the order they came, on a thread of its own started at the first
// check. A refusal's failure delay holds only its own verdict, not the next
// check: the verdict is kept until the delay has passed. The handlers are
// woken (webfront/handler_wakeup.h) whenever a verdict can be taken.
//
// Threads: every member from any thread (one mutex); the checker runs on the
// check thread only. What the checker throws is rethrown to whoever takes the
// verdict. The destructor waits for a check in progress. Nothing throws but
// std::bad_alloc and std::system_error (no thread).
namespace webfront {

// Whether `user` may log in with `password`; the caller has checked neither.
typedef std::function<password_check::Verdict(const std::string& user, const std::string& password,
                                              const std::string& clientAddress)>
    PasswordChecker;

class CheckThread {
public:
    explicit CheckThread(PasswordChecker check);
    ~CheckThread();
    CheckThread(const CheckThread&) = delete;
    CheckThread& operator=(const CheckThread&) = delete;

    // Queues a check; returns its ticket (never 0).
    std::uint64_t submit(const std::string& user, const std::string& password, const std::string& clientAddress);
    // Once the verdict of `ticket` is due: true, `accepted` set, and the
    // ticket forgotten. False before.
    bool take(std::uint64_t ticket, bool& accepted);
    // A check nobody will take: not run when still queued, its verdict dropped.
    void forget(std::uint64_t ticket);

private:
    typedef std::chrono::steady_clock Clock;
    struct Job {
        std::uint64_t ticket;
        std::string user;
        std::string password;
        std::string clientAddress;
    };
    struct Outcome {
        bool accepted = false;
        std::exception_ptr failure;
        Clock::time_point due;
        bool told = false;
    };

    void run();
    Outcome check(Job& job);
    // Marks the outcomes due by now as told; when they are next due otherwise.
    bool tellDue(Clock::time_point& next);

    PasswordChecker check_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::map<std::uint64_t, Outcome> outcomes_;
    std::uint64_t running_ = 0;
    std::set<std::uint64_t> forgotten_; // of the running check
    std::uint64_t lastTicket_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace webfront

#endif
