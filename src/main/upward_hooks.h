#ifndef BRIM_MAIN_UPWARD_HOOKS_H
#define BRIM_MAIN_UPWARD_HOOKS_H

// Installs the functions of higher folders into the hooks that lower folders
// call (common/upward_hook.h). Called once at start-up, before any thread of
// the run starts.
void installUpwardHooks();

#endif
