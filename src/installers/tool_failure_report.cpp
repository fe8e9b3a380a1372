#include "installers/tool_failure_report.h"

#include "common/error.h"
#include "common/tee_log.h"

void reportToolFailure(const std::string& title, const error& cause, const std::string& command, int returnCode,
                       const std::string& output)
{
    TeeLog report(-1);
    report << title + "\n"
           << "Error: " + cause.getText() + "\n"
           << "Command line: " + command + "\n"
           << "Return code: " << returnCode << "\n"
           << "Output:\n" + output + "\n";
}
