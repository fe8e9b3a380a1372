#ifndef BRIM_COMMON_ARGUMENT_WIPE_H
#define BRIM_COMMON_ARGUMENT_WIPE_H

// Overwrites with '*', in place, every byte of the program's argument vector
// that maskCommandLineSecrets hides, so that /proc/PID/cmdline shows no password
// to other local users for as long as the process (or a forked child) lives.
// The words keep their lengths. Whatever still needs the real values must have
// copied them first. Never fails.
void wipeCommandLineSecrets(int argc, char** argv);

#endif
