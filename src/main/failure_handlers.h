#ifndef BRIM_MAIN_FAILURE_HANDLERS_H
#define BRIM_MAIN_FAILURE_HANDLERS_H

#include <exception>

class error;

// What the program does with a failure that escapes one of its zones: log it
// unless it was logged already, print one final report, and leave.

// Options, bare version, debug mode, self-upgrade, one-shot modes.
[[noreturn]] void handleOptionsFailure(const error& e);
// The test whether another run holds the installer lock.
[[noreturn]] void handleLockTestFailure(error e);
// The run zone: anything, passed as the exception in flight.
[[noreturn]] void handleRunFailure(std::exception_ptr failure);

#endif
