#include "webui/installation_job.h"

#include <exception>

#include "common/error.h"
#include "common/log.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "progress/cancellation.h"
#include "resolver/pkg_manager.h"
#include "run/error_report.h"
#include "system/http_error.h"

namespace {

// The update server itself lacks a file it should have: only support can fix
// that, whatever the downloader thought.
bool isMissingFromUpdateServer(const error& e)
{
    const http_error* http = dynamic_cast<const http_error*>(&e);
    return http && http->code == 404 && http->url.rfind(Options::defaultSourceLocation, 0) == 0;
}

} // namespace

InstallationJob::InstallationJob(Body body, std::function<void()> logSecurityMode, const std::string& startLine)
    : body_(std::move(body)), logSecurityMode_(std::move(logSecurityMode))
{
    // The statement holds the log until the line is written, so the thread's
    // first statement waits for it.
    LogRecord started(0);
    thread_ = std::thread([this] { run(); });
    if (!startLine.empty())
        started << startLine;
}

InstallationJob::~InstallationJob()
{
    wait();
    LogRecord(3) << "DEBUG: ~InstallationThread(), after join\n";
}

void InstallationJob::wait()
{
    if (thread_.joinable())
        thread_.join();
}

void InstallationJob::run() noexcept
{
    // Nothing may leave the thread: an escaping exception would end the
    // process while the loop still answers the browser.
    try {
        try {
            LogRecord(3) << "DEBUG: InstallationThread: do_job() entry.\n";
            body_();
            success_ = true;
        } catch (const error& failure) {
            recordError(failure);
        } catch (const PkgManager::unhappy&) {
            failureText_ = "Unexpected 'unhappy' exception caught";
            LogRecord(1) << failureText_ << "\n";
        } catch (const std::exception& e) {
            failureText_ = std::string("Unexpected exception caught: ") + e.what();
            LogRecord(1) << failureText_ << "\n";
        } catch (...) {
            failureText_ = "Unexpected exception caught";
            LogRecord(1) << failureText_ << "\n";
        }
    } catch (...) {
        // The handlers themselves failed (no memory to log): the flags still tell.
    }
    finished_ = true;
}

void InstallationJob::recordError(const error& failure)
{
    // A stop asked for by the operator, and a refusal already shown, are no
    // faults to report.
    if (!cancellation::isStopped() && !failure.isMarked(error::mark_console)) {
        TeeLog report(-1);
        report << "ERROR: \n" + failure.getReport() + "\n";
        ErrorReport::send(failure.getText());
    }
    if (logSecurityMode_)
        logSecurityMode_();
    error e = failure; // a copy of the `error` part: ask the original for its kind
    if (isMissingFromUpdateServer(failure))
        e.setSupport(error::su_need);
    failureText_ = e.getReport();
    if (!e.isMarked(error::mark_log))
        LogRecord(0) << "Error: " << failureText_ << "\n";
}
