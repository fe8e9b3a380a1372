#ifndef BRIM_RUN_ERROR_REPORT_H
#define BRIM_RUN_ERROR_REPORT_H

#include <string>

#include "common/tee_log.h"       // TeeLog fills the report buffer
#include "common/version_banner.h" // makeVersionBanner, the report's second line

class BuildManager;
class ComponentManager;

// The error report of a failed run: process-wide state that the drivers fill
// during the run, the report sender that the installer carries as data, and the
// sending. A report goes out only when Feedback::isReportAllowed.
//
// Threads: the state is unguarded; it is filled on the main thread or on the one
// installation thread, never both at once. The sender runs detached.
namespace ErrorReport {

// Where the sender is written and run from:
// "/usr/local/hqt/admin/bin/send-error-report"; tests point it elsewhere.
std::string& senderPath();

void setSourceUrl(const std::string& url);
// The location that the next report quotes.
const std::string& sourceUrl();
// What the run was about to install, as the install summary report prints it.
// Both objects are only read and may go away afterwards. The reporter's `error`
// passes on and leaves the previous summary.
void setInstallSummary(BuildManager& catalogue, ComponentManager& components);

// The saved program arguments, secrets masked, each followed by one blank.
std::string commandLine();

// Writes the sender at senderPath once per process and answers its path. The
// file appears only complete (a temporary beside it, synced, mode 0700, then
// renamed); a failed write leaves no part of a sender there and throws `error`,
// and the next call tries again. A new senderPath is written anew.
std::string installReportSender();
// installReportSender that logs what it throws and never throws; called right
// before the installation changes the system.
void installUtility();

// Sends the report headed by `text` when feedback allows it and the report
// buffer holds text: the sender runs detached with the report on its standard
// input. Never throws, never waits; the buffer is empty afterwards.
void send(const std::string& text);

} // namespace ErrorReport

#endif
