#ifndef BRIM_RUN_SELF_UPGRADE_SWITCH_MARK_H
#define BRIM_RUN_SELF_UPGRADE_SWITCH_MARK_H

#include <string>

#include "common/error.h"

// A process started by a self-upgrade switch carries a mark in its environment
// and never switches again: the binary it was switched to has already answered
// the version probe as new enough, so a second need to switch means that answer
// was wrong (a build whose answer and compiled-in version disagree, a script
// that answers the probe and runs an older build), and switching again would
// download, check and restart for ever. Process-wide state for the main thread;
// the restart is the process's last act.
namespace SelfUpgrade {

extern const char* const switchMarkVariable;

// Just before the switch's exec: sets the mark. `scriptDescriptor` is the
// checked script's descriptor that its interpreter inherits, or -1 for a
// binary (whose descriptor closes at the exec); the mark names that file, so
// that an installer the script runs closes it again.
void setSwitchMark(int scriptDescriptor);

// In the new process, before anything can start a child: notes whether the
// mark was set, removes it from the environment, so that no action, package
// tool or checker sees it, and closes the script's descriptor it names while
// that descriptor still is the same file.
void takeSwitchMark();

// Whether takeSwitchMark found the mark.
bool startedBySwitch();

// The error of a switched process that would have to switch again
// (err_selfupg_avail_ver_too_low with the version this process runs, then how
// to go on without the upgrade); `why` goes to the log. Removes the binary it
// was switched to from the cache first (forgetCachedBinary).
error secondSwitchRefused(const std::string& why);

} // namespace SelfUpgrade

#endif
