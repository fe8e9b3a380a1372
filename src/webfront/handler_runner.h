#ifndef BRIM_WEBFRONT_HANDLER_RUNNER_H
#define BRIM_WEBFRONT_HANDLER_RUNNER_H

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include "webfront/gzip_cache.h"
#include "webfront/http_request.h"
#include "webfront/http_server.h"
#include "webfront/raw_response.h"

// Runs the web server's handlers and its body policy one at a time, in the
// order the connections hand them in, and turns what a handler wrote into the
// answer to send (compressed with gzip where the browser takes it). A handler
// runs on the I/O thread that hands it in when no other handler runs (no
// thread switch on the way to a page), else on the thread running the one
// before it, which takes what was handed in meanwhile. A handler that writes
// nothing is called again: at once a few times, or, when it parked its
// request, after each wake-up (and at the latest a quarter second later) for
// as long as a parked request may wait; then its answer is 500. A handler
// that throws gets a 500 too, and the next request is served.
//
// Threads: jobs and wake-ups from any thread; a job's callback runs on the
// thread that runs the job and must only hand the result on (post it to the
// connection's own executor). Parked calls and wake-ups run on the I/O
// context's threads. `stop` runs nothing more and drops what is queued or
// parked without calling back; it must come after the I/O context's threads
// have ended. Nothing throws but std::bad_alloc.
namespace webfront {

class HandlerRunner {
public:
    typedef std::function<void(HttpServer::BodyAllowance)> AllowanceDone;
    typedef std::function<void(RawResponse)> AnswerDone;

    explicit HandlerRunner(boost::asio::io_context& io);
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

    void submit(std::unique_ptr<Job> job);
    // Under mutex_: whether the caller takes the running role (none has it).
    bool takeTurn();
    // Runs what is queued, and the parked calls when due, until nothing is
    // left; the caller has taken the running role, which it gives back.
    void drain();
    // Under mutex_: the parked calls are due again at nextRecall_.
    void armRecall();
    // Calls the handler of `job` once; false when it is to be called again.
    bool call(Job& job);
    void answer(Job& job);

    boost::asio::io_context& io_;
    std::mutex mutex_;
    std::map<std::string, HttpServer::Handler> handlers_;
    HttpServer::BodyPolicy bodyPolicy_;
    // Held by pointer: a parked request keeps its address from call to call.
    std::deque<std::unique_ptr<Job>> jobs_;
    bool running_ = false; // a thread runs handlers
    bool woken_ = false;
    bool stopping_ = false;
    std::unique_ptr<boost::asio::steady_timer> recall_; // under mutex_
    // Of the thread in the running role only.
    std::list<std::unique_ptr<Job>> parked_;
    std::chrono::steady_clock::time_point nextRecall_;
    GzipCache gzipCache_;
};

} // namespace webfront

#endif
