#include "run/error_report.h"

namespace ErrorReport {

std::string& senderPath()
{
    static std::string path = "/usr/local/hqt/admin/bin/send-error-report";
    return path;
}

void setSourceUrl(const std::string&) {}
void setInstallSummary(BuildManager&, ComponentManager&) {}
std::string commandLine() { return std::string(); }
std::string installReportSender() { return senderPath(); }
void installUtility() {}
void send(const std::string&) { errorreport::takeBuffer(); }

} // namespace ErrorReport
