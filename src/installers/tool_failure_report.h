#ifndef BRIM_INSTALLERS_TOOL_FAILURE_REPORT_H
#define BRIM_INSTALLERS_TOOL_FAILURE_REPORT_H

#include <string>

class error;

// Adds to the error report (not the log) what a failed package-tool command
// did: `title`, then the error's text, the command line, its return code (-1
// when none ran) and its output, one line each.
void reportToolFailure(const std::string& title, const error& cause, const std::string& command, int returnCode,
                       const std::string& output);

#endif
