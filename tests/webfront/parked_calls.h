#ifndef BRIM_TESTS_WEBFRONT_PARKED_CALLS_H
#define BRIM_TESTS_WEBFRONT_PARKED_CALLS_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "webfront/handler_wakeup.h"
#include "webfront/http_request.h"
#include "webfront/session_gate.h"

namespace test {

// One request served by serveTogether, and when its answer came.
struct ServedRequest {
    explicit ServedRequest(HttpRequest r) : request(std::move(r)) {}
    HttpRequest request;
    bool answered = false;
    std::chrono::milliseconds after{0};
};

// Serves `requests` as the server's handler thread does: calls `handler` with
// each, and again with those it parked after a wake-up (wakeHandlers) or 20 ms
// at the latest, until each is answered or `patience` has passed.
inline void serveTogether(std::vector<ServedRequest>& requests, const std::function<void(HttpRequest&)>& handler,
                          std::chrono::milliseconds patience = std::chrono::seconds(10))
{
    std::mutex mutex;
    std::condition_variable woken;
    std::uint64_t wakeUps = 0;
    webfront::setHandlerWakeUp([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        ++wakeUps;
        woken.notify_all();
    });
    // A handler that throws must not leave the wake-up pointing here.
    struct Unhook {
        ~Unhook() { webfront::setHandlerWakeUp(nullptr); }
    } unhook;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        std::uint64_t seen;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            seen = wakeUps;
        }
        bool waiting = false;
        for (ServedRequest& served : requests) {
            if (served.answered)
                continue;
            served.request.parked = false;
            handler(served.request);
            served.answered = !served.request.parked;
            served.after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            waiting = waiting || !served.answered;
        }
        if (!waiting || std::chrono::steady_clock::now() - start > patience)
            break;
        std::unique_lock<std::mutex> lock(mutex);
        woken.wait_for(lock, std::chrono::milliseconds(20), [&] { return wakeUps != seen; });
    }
}

// One request through serveTogether; whether it was answered.
inline bool serve(HttpRequest& request, const std::function<void(HttpRequest&)>& handler)
{
    std::vector<ServedRequest> one{ServedRequest(request)};
    serveTogether(one, handler);
    request = one[0].request;
    return one[0].answered;
}

// gate.logInWithPassword with `request`, called again while it parks it.
inline bool logIn(webfront::SessionGate& gate, HttpRequest& request, const std::string& login,
                  const std::string& password)
{
    bool in = false;
    serve(request, [&](HttpRequest& r) { in = gate.logInWithPassword(r, login, password); });
    return in;
}

} // namespace test

#endif
