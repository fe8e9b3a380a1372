#ifndef BRIM_MAIN_EARLIER_RUN_COMMANDS_H
#define BRIM_MAIN_EARLIER_RUN_COMMANDS_H

// Right after the installer lock is taken, before anything is changed: waits
// until no command of an interrupted run is left, saying so in the log when
// one is. Such a command ends shortly after its installer died (its guard,
// system/child_guard.h, holds the lock file's Lock::commandRunsByte until then),
// so a command cut short is run again only after it has ended. A package tool
// a killed run left (system/package_tool_note.h) is waited for the same way,
// so that this run's tools do not meet its lock and fail. Throws
// err_lock_failed when the lock file cannot be asked.
void waitForEarlierRunCommands();

#endif
