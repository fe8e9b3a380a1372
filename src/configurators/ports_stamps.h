#ifndef BRIM_CONFIGURATORS_PORTS_STAMPS_H
#define BRIM_CONFIGURATORS_PORTS_STAMPS_H

#include <ctime>
#include <string>

// The time stamps that keep slow ports steps from running twice within a
// while, across runs. A stamp counts only when it is the running user's own
// regular file with no other name: anything else planted at its name reads as
// expired and is never followed.

// Whether the stamp at `path` is missing, not ours, or older than `seconds` at
// `now` (an age equal to the limit is not expired). Other failures to read it
// raise an `error` without text or codes. Thread-compatible.
bool stampExpired(const std::string& path, long seconds, std::time_t now);

// Replaces whatever stands at `path` with a fresh empty 0600 file (as an entry:
// a link there is replaced, not followed). An `error` without text or codes
// when it cannot. Thread-compatible.
void replaceStamp(const std::string& path);

#endif
