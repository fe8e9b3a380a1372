#include "run/error_report.h"

#include <exception>
#include <sstream>
#include <sys/stat.h>

#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/replace_file.h"
#include "common/secret_mask.h"
#include "common/shell_quote.h"
#include "reporters/to_install_reporter.h"
#include "run/feedback.h"
#include "run/report_sender_bytes.h"
#include "system/run_command.h"

namespace {

std::string reportedSource;
std::string installSummary;
// The path the sender was written to in this process; empty until then.
std::string installedAt;

// The directory part of `path` and its last component.
void splitPath(const std::string& path, std::string& directory, std::string& name)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        directory = ".";
        name = path;
        return;
    }
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

error senderWriteError(const std::string& path, const std::string& why)
{
    return error(errkind::system) << formatMessage("err_filewrite1", path, why);
}

std::string reportText(const std::string& headline, const std::string& buffered)
{
    std::string text = headline + "\n";
    text += versionBanner() + "\n";
    text += "Command line: " + ErrorReport::commandLine() + "\n";
    // The report leaves the machine: a password in the source's URL stays here.
    text += "Source URL:   " + maskLocation(reportedSource) + "\n";
    text += installSummary + "\n";
    text += buffered;
    return text;
}

} // namespace

namespace ErrorReport {

std::string& senderPath()
{
    static std::string path = "/usr/local/hqt/admin/bin/send-error-report";
    return path;
}

void setSourceUrl(const std::string& url)
{
    reportedSource = url;
}

const std::string& sourceUrl()
{
    return reportedSource;
}

void setInstallSummary(BuildManager& catalogue, ComponentManager& components)
{
    std::ostringstream text;
    ToInstallReporter(&catalogue, &components).put(text);
    installSummary = text.str();
}

std::string commandLine()
{
    // The report leaves the machine: secrets typed as options stay masked.
    std::string line;
    for (const std::string& argument : Options::maskedArguments())
        line += argument + " ";
    return line;
}

std::string installReportSender()
{
    const std::string path = senderPath();
    if (installedAt == path)
        return path;

    std::string directory;
    std::string name;
    splitPath(path, directory, name);
    fileops::create_directory(directory);

    // A sender that is run must be whole: it appears under its name only once
    // written and synced, and a failed write leaves the previous file (or none).
    std::string why;
    FdGuard dir(openDirectoryNoFollow(directory, why));
    if (dir.get() < 0)
        throw senderWriteError(path, why);
    const std::string bytes(reinterpret_cast<const char*>(reportSender), reportSenderSize);
    struct stat written;
    if (!replaceFileAt(dir.get(), name, bytes, written, why, 0700))
        throw senderWriteError(path, why);

    runCommand(("chcon system_u:object_r:bin_t:s0 " + quoteShell(path)).c_str(), false, false, nullptr);
    installedAt = path;
    return path;
}

void installUtility()
{
    try {
        installReportSender();
    } catch (const error& e) {
        LogRecord(2) << "Error occured while trying to install error report utility: " + e.getText() << std::endl;
    } catch (const std::exception& e) {
        LogRecord(2) << "Error occured while trying to install error report utility: " + std::string(e.what()) << std::endl;
    } catch (...) {
        LogRecord(2) << "Unknown error occured while trying to install error report utility." << std::endl;
    }
}

void send(const std::string& text)
{
    try {
        if (Feedback::isReportAllowed()) {
            const std::string buffered = errorreport::takeBuffer();
            if (!buffered.empty()) {
                const std::string sender = installReportSender();
                const std::string report = reportText(text, buffered);
                runCommandNoInput(quoteShell(sender) + " install", &report);
            }
        }
    } catch (const error& e) {
        LogRecord(2) << "Error occured while trying to analyse error report: " + e.getText() << std::endl;
    } catch (const std::exception& e) {
        LogRecord(2) << "Error occured while trying to analyse error report: " + std::string(e.what()) << std::endl;
    } catch (...) {
        LogRecord(2) << "Unknown error occured while trying to analyse error report." << std::endl;
    }
    errorreport::takeBuffer();
}

} // namespace ErrorReport
