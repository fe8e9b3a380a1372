#ifndef BRIM_MAIN_PENDING_SUBSYSTEMS_H
#define BRIM_MAIN_PENDING_SUBSYSTEMS_H

#include <string>

// Services of subsystems that this build does not have yet. Each one that would
// do work answers with an internal error naming what is missing; they go away as
// the subsystems arrive.

// Working-mode drivers.
void runTextWizard();

// Self-upgrade: a newer verified installer in the cache takes over (does not return then).
void runNewerInstallerFromCache();

#endif
