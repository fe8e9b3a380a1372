#include "webui/self_upgrade_job.h"

#include <exception>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"

SelfUpgradeJob::SelfUpgradeJob(std::string source, Download download)
    : source_(std::move(source)), download_(std::move(download))
{
    thread_ = std::thread([this] { run(); });
}

SelfUpgradeJob::~SelfUpgradeJob()
{
    // The thread uses this record to its end.
    if (thread_.joinable())
        thread_.join();
}

void SelfUpgradeJob::run() noexcept
{
    int outcome = failed;
    try {
        try {
            download_(source_);
            outcome = ready;
        } catch (const error& e) {
            errorText_ = e.getText();
            errorClass_ = e.getClassName();
            LogRecord(2) << "Error: " << errorText_ << "\n";
        } catch (const std::exception& e) {
            // The cache's rename reports through the file-system library.
            errorText_ = e.what();
            errorClass_ = error(errkind::system).getClassName();
            LogRecord(2) << "Error: " << errorText_ << "\n";
        } catch (...) {
            errorText_ = "Unexpected exception caught";
            errorClass_ = error(errkind::internal).getClassName();
            LogRecord(2) << "Error: " << errorText_ << "\n";
        }
    } catch (...) {
        // Logging failed (no memory): the status still tells.
    }
    status_ = outcome;
}
