#ifndef BRIM_RUN_SELF_UPGRADE_PROXY_HANDOVER_H
#define BRIM_RUN_SELF_UPGRADE_PROXY_HANDOVER_H

#include <optional>
#include <string>

// The proxy password reaches a restarted run through the environment variable
// proxyPasswordVariable, never through its argument vector, which every user
// of the machine can read; the environment of a root process only root can.
// The restarted run takes the variable out again first thing (main/). One
// thread at a time: the restart is the process's last act.
namespace SelfUpgrade {

extern const char* const proxyPasswordVariable;

// Removes every --proxy-password option (also abbreviated as far as it is
// unambiguous, and in its "=value" form) before a "--" from the NULL-terminated
// argument vector `args` (program first), in place. Returns the value of the
// last one, as the option parser takes the last.
std::optional<std::string> takeProxyPasswordOut(char** args);

// The password a restart hands over in place of the options': set by
// get_arguments_with_state from the run's proxy settings.
void setRestartProxyPassword(const std::string& password);

// Before the exec: takes the password options out of `args` and puts the
// password the restarted run must use (the one set above, else the one taken
// out, else the options object's) into the variable; without any, removes
// the variable.
void handOverProxyPassword(char** args);

// In the restarted run, first thing: keeps the handed-over password (none
// when the variable is not set) and removes the variable, so that no child of
// the run inherits it.
void takeHandedOverProxyPassword();
// The kept password; empty when none was handed over.
const std::optional<std::string>& handedOverProxyPassword();

} // namespace SelfUpgrade

#endif
