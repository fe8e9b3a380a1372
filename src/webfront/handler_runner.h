#ifndef BRIM_WEBFRONT_HANDLER_RUNNER_H
#define BRIM_WEBFRONT_HANDLER_RUNNER_H

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "webfront/gzip_cache.h"
#include "webfront/http_request.h"
#include "webfront/http_server.h"
#include "webfront/raw_response.h"

// The web server's handler thread: runs the URI table's handlers and the body
// policy one at a time, in the order the connections hand them in, and turns
// what a handler wrote into the answer to send (compressed with gzip where the
// browser takes it). A handler that writes nothing is called again: at once a
// few times, or, when it parked its request, after each wake-up for as long as
// a parked request may wait; then its answer is 500. A handler that throws
// gets a 500 too, and the next request is served.
//
// Threads: jobs come from any thread; their callbacks run on the handler
// thread and must only hand the result on (post it to the connection's own
// executor). `stop` joins the thread and drops what is queued or parked
// without calling back. Nothing throws but std::bad_alloc and
// std::system_error (no thread).
namespace webfront {

class HandlerRunner {
public:
    typedef std::function<void(HttpServer::BodyAllowance)> AllowanceDone;
    typedef std::function<void(RawResponse)> AnswerDone;

    HandlerRunner();
    ~HandlerRunner();
    HandlerRunner(const HandlerRunner&) = delete;
    HandlerRunner& operator=(const HandlerRunner&) = delete;

    void registerUri(const std::string& uri, HttpServer::Handler handler);
    void setBodyPolicy(HttpServer::BodyPolicy policy);

    // What the POST whose head is `head` may send.
    void askAllowance(HttpRequest head, AllowanceDone done);
    // The answer to a whole request.
    void serve(HttpRequest request, AnswerDone done);
    // Calls the parked handlers again soon.
    void wake();

    void stop();

private:
    struct Job {
        HttpRequest request;
        AnswerDone answered;
        AllowanceDone allowed; // set for an allowance
        int callsWithoutOutput;
        std::chrono::steady_clock::time_point parkedSince;
    };

    void run();
    // Calls the handler of `job` once; false when it is to be called again.
    bool call(Job& job);
    void answer(Job& job);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, HttpServer::Handler> handlers_;
    HttpServer::BodyPolicy bodyPolicy_;
    // Held by pointer: a parked request keeps its address from call to call.
    std::deque<std::unique_ptr<Job>> jobs_;
    bool woken_ = false;
    bool stopping_ = false;
    // On the handler thread only.
    std::list<std::unique_ptr<Job>> parked_;
    GzipCache gzipCache_;
    std::thread thread_;
};

} // namespace webfront

#endif
