#ifndef BRIM_SYSTEM_RUN_COMMAND_H
#define BRIM_SYSTEM_RUN_COMMAND_H

#include <ostream>
#include <string>

// Runs a shell command to its end with empty input, collecting its output and
// error as one text: echoed to descriptor 2 as it comes and logged at level 2
// afterwards when `logOutput` is set, handed to `out` when given. A user's stop
// request ends the command with SIGTERM and raises the cancellation error. A
// signal or exit code 255 always raise an error; other non-zero codes only with
// `checkStatus`. Returns the exit code.
int runCommand(const char* command, bool logOutput, bool checkStatus, std::ostream* out);
// The same for a command a product brings along: its environment lacks the
// installer's secrets (system/secret_free_environment.h).
int runCommandWithoutSecrets(const std::string& command, bool logOutput, bool checkStatus, std::ostream* out);

// Starts a command detached in the background with its output discarded and,
// when `input` is given, that text as its standard input; does not wait for it.
// The log shows `shown` in place of a command that holds secrets, else the
// command with URL passwords masked.
void runCommandNoInput(const std::string& command, const std::string* input,
                       const std::string& shown = std::string());

#endif
