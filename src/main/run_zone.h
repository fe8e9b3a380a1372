#ifndef BRIM_MAIN_RUN_ZONE_H
#define BRIM_MAIN_RUN_ZONE_H

#include <string>

// Takes the installer lock, opens the log file, waits for the commands of an
// interrupted run, applies the proxy, installs the stop handler (SIGINT, SIGHUP
// and SIGTERM) and runs the driver of the working mode; leaves the program with
// the final report. Every failure ends in the run zone's handlers.
[[noreturn]] void runRunZone();

// The log file of this start: one shared file, or one per start named by the
// local start time.
std::string logFileName(bool separateLogs);

#endif
