#ifndef BRIM_MAIN_PROGRAM_EXIT_H
#define BRIM_MAIN_PROGRAM_EXIT_H

// The two ways out of the program. Both send the notification mail first.
[[noreturn]] void exitWithSuccess();
// With XML output the outcome is the status of the answer already printed, so
// the exit status is 0 there too.
[[noreturn]] void exitWithError();

// Waits for Enter when an interactive uninstall asked for it.
void pressEnterToExit();
void sendNotifyEmail(bool success);
// Records the SELinux mode in the log by running getenforce, when present.
void logSelinuxState();

#endif
