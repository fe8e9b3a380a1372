#ifndef BRIM_SYSTEM_RUN_COMMAND_H
#define BRIM_SYSTEM_RUN_COMMAND_H

#include <ostream>
#include <string>

#include "common/run_record_note.h"

// What a user's stop request may do to a command (progress/child_reaper.h).
enum class CommandKind {
    // Ended: SIGTERM, then SIGKILL for what is left after the grace period.
    ordinary,
    // A package manager's run (apt-get, dpkg, rpm, ...): asked to stop and
    // waited for, never killed in mid-transaction.
    packageTool,
    // A package manager over rpm (zypper, yum, up2date-nox), a simple command:
    // it replaces the shell, and the stop's SIGTERM reaches it alone (rpm's
    // scriptlets in its group are spared); waited for, never killed.
    rpmTool
};

// Runs a shell command to its end with empty input, collecting its output and
// error as one text: echoed to descriptor 2 as it comes and logged at level 2
// afterwards when `logOutput` is set, handed to `out` when given. The command
// runs in a process group of its own; a user's stop request signals that group
// as `kind` says, returns once every process of it has ended and raises the
// cancellation error. A signal or exit code 255 always raise an error; other
// non-zero codes only with `checkStatus`. Returns the exit code.
//
// A package tool (any kind but `ordinary`) does not depend on the installer's
// life: it writes into a private file that the run follows, not a pipe, and
// leads a session of its own without a controlling terminal, so that it
// finishes its transaction when the installer is killed or crashes.
int runCommand(const char* command, bool logOutput, bool checkStatus, std::ostream* out,
               CommandKind kind = CommandKind::ordinary);
// The same for a command a product brings along (an install action): its
// environment lacks the installer's secrets (system/secret_free_environment.h).
// It is judged by its own end also after a stop request: one that still ends
// with 0 returns 0, leaving the stop to the caller's next check point, so that
// the caller records it as done first. `doneNote`, when not empty, is appended
// to the run record by the command's guard as it ends with 0, so that it
// holds also when the installer dies right then.
int runCommandWithoutSecrets(const std::string& command, bool logOutput, bool checkStatus, std::ostream* out,
                             const RunRecordNote& doneNote = RunRecordNote());

// Starts a command detached in the background with its output discarded and,
// when `input` is given, that text as its standard input; does not wait for it.
// The log shows `shown` in place of a command that holds secrets, else the
// command with URL passwords masked.
void runCommandNoInput(const std::string& command, const std::string* input,
                       const std::string& shown = std::string());

#endif
