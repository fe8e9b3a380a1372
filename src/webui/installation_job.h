#ifndef BRIM_WEBUI_INSTALLATION_JOB_H
#define BRIM_WEBUI_INSTALLATION_JOB_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "common/log.h"

class error;

// The web interface's installation, run on a thread of its own so that the
// command loop keeps answering the browser while packages are installed.
//
// Ownership: the loop owns the job; the job owns its thread and its console
// capture, and holds nothing of the session but the callables handed in. The
// body links the loop's objects (webui/installation_body.h); the loop keeps
// them alive, and unchanged, for as long as the job exists.
//
// Before making a job the loop writes the settings' export files on its own
// thread (ParamManager::exportToFiles, in the job-start step): the body never writes them
// and must not need them written. Delete the previous job before making the
// next one: the console capture is process-wide, and ending the old one would
// end the new one's too.
//
// Threads: construction and destruction on the loop's thread. The job's thread
// writes only the failure text, then `success` (on success), then `finished`,
// besides the log, the error-report buffer and whatever the body changes (the
// installer, the component tree's states, the repository, the micro-updates,
// the progress records). The loop reads `finished` and `success` at any time,
// and the failure text only once `finished` is seen; `finalStatusAsked` is the
// loop's alone; the console capture goes through the log's mutex.
//
// Failures: every exception of the body is caught on the job's thread, logged
// and kept as the failure text; the job then ends finished without success.
// Making the job throws std::system_error when no thread can be started.
class InstallationJob {
public:
    using Body = std::function<void()>;

    // Starts `body` on the new thread at once. `logSecurityMode` notes the
    // system's security mode in the log after an `error` (may be empty).
    // `startLine`, when given, is logged at level 0 as the first line of the
    // job's console and log views: the thread logs nothing before it.
    InstallationJob(Body body, std::function<void()> logSecurityMode, const std::string& startLine = std::string());
    // Waits for the body to end, then ends the console capture.
    ~InstallationJob();
    InstallationJob(const InstallationJob&) = delete;
    InstallationJob& operator=(const InstallationJob&) = delete;

    // Blocks until the body has ended; a stop request reaches it as always.
    void wait();
    // The body has ended, with or without success.
    bool finished() const { return finished_.load(); }
    // The body ran to its end without an exception.
    bool succeeded() const { return success_.load(); }
    // What ended the body early: an error's report or an exception's text;
    // empty after success. Read it only once finished() is true.
    const std::string& failureText() const { return failureText_; }

    // Whether the loop has answered the final progress of the finished job.
    bool finalStatusAsked() const { return finalStatusAsked_; }
    void markFinalStatusAsked() { finalStatusAsked_ = true; }

    // What the job put on the console, for the progress and log answers.
    Log::ConsoleMessages& console() { return console_; }

private:
    void run() noexcept;
    void recordError(const error& failure);

    Body body_;
    std::function<void()> logSecurityMode_;
    Log::ConsoleMessages console_;
    std::string failureText_;
    std::atomic<bool> success_{false};
    std::atomic<bool> finished_{false};
    bool finalStatusAsked_ = false;
    std::thread thread_; // last: started once everything above exists
};

#endif
