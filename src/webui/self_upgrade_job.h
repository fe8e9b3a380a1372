#ifndef BRIM_WEBUI_SELF_UPGRADE_JOB_H
#define BRIM_WEBUI_SELF_UPGRADE_JOB_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The download of the newer installer that the catalogue requires, run on a
// thread of its own so that the web interface keeps answering meanwhile; the
// loop answers every command from the status and restarts once it is ready.
//
// Ownership: the loop owns the job, which owns its thread and a copy of the
// catalogue location; the session's end deletes it, which waits for the
// download to end.
//
// Threads: construction and destruction on the loop's thread. The job's thread
// writes the error texts, then the status; the loop reads the status at any
// time and the error texts only once the status is `failed`.
//
// Failures: everything the download throws (an `error`, a file-system error of
// its final rename, anything else) is caught on the job's thread and ends in
// `failed` with its text and class. Making the job throws std::system_error
// when no thread can be started.
class SelfUpgradeJob {
public:
    // Only ever moves forward: downloading, then ready or failed.
    enum Status { downloading = 0, ready = 1, failed = 2 };
    // Puts the required installer into the cache, given the normalised
    // catalogue location (SelfUpgrade::download); tests hand a stand-in.
    using Download = std::function<void(const std::string& source)>;

    // Starts the download from `source` at once.
    SelfUpgradeJob(std::string source, Download download);
    // Waits for the download to end.
    ~SelfUpgradeJob();
    SelfUpgradeJob(const SelfUpgradeJob&) = delete;
    SelfUpgradeJob& operator=(const SelfUpgradeJob&) = delete;

    int status() const { return status_.load(); }
    // The failure's text and error class name; read only once status() is failed.
    const std::string& errorText() const { return errorText_; }
    const std::string& errorClass() const { return errorClass_; }

private:
    void run() noexcept;

    std::string source_;
    Download download_;
    std::string errorText_;
    std::string errorClass_;
    std::atomic<int> status_{downloading};
    std::thread thread_; // last: started once everything above exists
};

#endif
