#ifndef BRIM_COMMON_MISSING_SUBSYSTEM_H
#define BRIM_COMMON_MISSING_SUBSYSTEM_H

// Answers a request for a subsystem this build does not include yet with an
// `error` that says just that, naming what is missing. It is no fault of the
// program and nothing support could mend, so it carries no support advice;
// `file` and `line` are the caller's, kept for the debug log.
[[noreturn]] void throwMissingSubsystem(const char* what, const char* file, int line);

#endif
