#include "webfront/handler_runner.h"

#include <algorithm>

#include <boost/asio/post.hpp>
#include <strings.h>

#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"

namespace webfront {

namespace {

typedef std::chrono::steady_clock Clock;

// A handler that keeps writing nothing is given up on.
const int maxCallsWithoutOutput = 16;
// A parked request is called again after each wake-up, and at the latest this often.
const std::chrono::milliseconds parkedRecall(250);
// The longest a parked request waits (a password check behind many others).
const std::chrono::minutes parkedPatience(2);

RawResponse statusOnly(int status)
{
    RawResponse response;
    response.status = status;
    return response;
}

const std::string* headerOf(const RawResponse& response, const char* name)
{
    for (const auto& header : response.headers)
        if (::strcasecmp(header.first.c_str(), name) == 0)
            return &header.second;
    return nullptr;
}

} // namespace

HandlerRunner::HandlerRunner(boost::asio::io_context& io)
    : io_(io), recall_(new boost::asio::steady_timer(io))
{
}

HandlerRunner::~HandlerRunner() { stop(); }

void HandlerRunner::registerUri(const std::string& uri, HttpServer::Handler handler)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    handlers_[uri] = std::move(handler);
}

void HandlerRunner::setBodyPolicy(HttpServer::BodyPolicy policy)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    bodyPolicy_ = std::move(policy);
}

void HandlerRunner::askAllowance(HttpRequest head, AllowanceDone done)
{
    submit(std::unique_ptr<Job>(new Job{std::move(head), nullptr, std::move(done), 0, Clock::time_point()}));
}

void HandlerRunner::serve(HttpRequest request, AnswerDone done)
{
    submit(std::unique_ptr<Job>(new Job{std::move(request), std::move(done), nullptr, 0, Clock::time_point()}));
}

void HandlerRunner::submit(std::unique_ptr<Job> job)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
        if (!takeTurn())
            return;
    }
    drain();
}

void HandlerRunner::wake()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
        if (!takeTurn())
            return;
    }
    boost::asio::post(io_, [this] { drain(); });
}

void HandlerRunner::armRecall()
{
    recall_->expires_at(nextRecall_);
    recall_->async_wait([this](const boost::system::error_code& cancelled) {
        if (cancelled)
            return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!takeTurn())
                return;
        }
        drain();
    });
}

bool HandlerRunner::takeTurn()
{
    if (running_ || stopping_)
        return false;
    running_ = true;
    return true;
}

void HandlerRunner::stop()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    recall_.reset();
    jobs_.clear();
    parked_.clear();
}

void HandlerRunner::drain()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        if (!parked_.empty() && (woken_ || now >= nextRecall_)) {
            woken_ = false;
            lock.unlock();
            for (auto it = parked_.begin(); it != parked_.end();)
                it = call(**it) ? parked_.erase(it) : std::next(it);
            lock.lock();
            nextRecall_ = Clock::now() + parkedRecall;
            continue;
        }
        woken_ = false;
        if (jobs_.empty()) {
            if (!parked_.empty())
                armRecall();
            break;
        }
        std::unique_ptr<Job> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        const bool done = call(*job);
        lock.lock();
        if (done)
            continue;
        if (job->request.parked) {
            if (parked_.empty())
                nextRecall_ = Clock::now() + parkedRecall;
            parked_.push_back(std::move(job));
        } else {
            // Called again after what waits already.
            jobs_.push_back(std::move(job));
        }
    }
    running_ = false;
}

bool HandlerRunner::call(Job& job)
{
    if (job.allowed) {
        HttpServer::BodyPolicy policy;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            policy = bodyPolicy_;
        }
        HttpServer::BodyAllowance allowance{HttpServer::maxBodyLength, false};
        try {
            if (policy)
                allowance = policy(job.request);
        } catch (...) {
            // Nothing is read then: the sender is sent to the login page.
            LogRecord(1) << "Web server: the body policy failed for " << job.request.path << "\n";
            allowance = HttpServer::BodyAllowance{0, false};
        }
        allowance.maxLength = std::min(allowance.maxLength, HttpServer::maxBodyLength);
        job.allowed(allowance);
        return true;
    }
    HttpServer::Handler handler;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = handlers_.find(job.request.path);
        if (found != handlers_.end())
            handler = found->second;
    }
    if (!handler) {
        job.answered(statusOnly(404));
        return true;
    }
    HttpRequest& request = job.request;
    request.parked = false;
    std::string failure;
    try {
        handler(request);
    } catch (const error& e) {
        failure = e.getText();
    } catch (const tinybind::err& e) {
        failure = e.text;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    if (!failure.empty()) {
        LogRecord(1) << "Web server: the handler of " << request.path << " failed: " << failure << std::endl;
        job.answered(statusOnly(500));
        return true;
    }
    if (!request.output.empty() || request.outputEnded) {
        answer(job);
        return true;
    }
    if (request.parked) {
        const Clock::time_point now = Clock::now();
        if (job.parkedSince == Clock::time_point())
            job.parkedSince = now;
        if (now - job.parkedSince < parkedPatience)
            return false;
        LogRecord(1) << "Web server: the handler of " << request.path << " waited too long" << std::endl;
        job.answered(statusOnly(500));
        return true;
    }
    if (++job.callsWithoutOutput < maxCallsWithoutOutput)
        return false;
    LogRecord(1) << "Web server: the handler of " << request.path << " wrote nothing" << std::endl;
    job.answered(statusOnly(500));
    return true;
}

void HandlerRunner::answer(Job& job)
{
    const HttpRequest& request = job.request;
    RawResponse raw;
    if (!parseRawResponse(request.output, raw)) {
        LogRecord(1) << "Web server: the handler of " << request.path << " wrote no valid response" << std::endl;
        job.answered(statusOnly(500));
        return;
    }
    const char* accepted = request.getHeader("Accept-Encoding");
    const std::string* type = headerOf(raw, "Content-Type");
    // gzip costs next to nothing, and is compressed once for a static file.
    if (!raw.body.empty() && accepted && std::string(accepted).find("gzip") != std::string::npos && type &&
        compressibleType(*type) && !headerOf(raw, "Content-Encoding")) {
        try {
            raw.body = gzipCache_.compressed(request.path, raw.body);
            raw.headers.emplace_back("Content-Encoding", "gzip");
        } catch (const std::runtime_error& e) {
            LogRecord(1) << "Web server: cannot compress the answer for " << request.path << ": " << e.what() << "\n";
        }
    }
    job.answered(std::move(raw));
}

} // namespace webfront
