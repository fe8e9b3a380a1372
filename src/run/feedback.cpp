#include "run/feedback.h"

namespace Feedback {

std::string& flagDirectory()
{
    static std::string directory = "/var/brimcore";
    return directory;
}

int getState() { return state_undecided; }
bool isEnabled() { return false; }
bool isUndecided() { return true; }
void setEnabled(bool) {}
void setProduct(const std::string&) {}
void setProductAllowsReports(bool) {}
bool productAllowsReports() { return false; }
void enableByDefault() {}
bool isReportAllowed() { return false; }

} // namespace Feedback
