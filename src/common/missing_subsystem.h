#ifndef BRIM_COMMON_MISSING_SUBSYSTEM_H
#define BRIM_COMMON_MISSING_SUBSYSTEM_H

// Answers a request for a subsystem this build does not include yet with an
// internal error that names it; `file` and `line` are the caller's.
[[noreturn]] void throwMissingSubsystem(const char* what, const char* file, int line);

#endif
