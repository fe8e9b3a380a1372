#ifndef BRIM_COMMON_TEMPORARY_NAME_H
#define BRIM_COMMON_TEMPORARY_NAME_H

#include <string>

// How the whole-file replacer names its temporaries: a prefix and six random
// letters or digits. The maker and the sweeper of stale ones both go through
// here, so that a sweep takes exactly the names a replacement can leave.

// The prefix of the temporaries that replace the entry `name`: a dot name, so
// that readers of a directory by name pattern pass over them.
std::string temporaryPrefixFor(const std::string& name);

// A fresh random name with `prefix`. Thread-safe.
std::string makeTemporaryName(const std::string& prefix);

// Whether `entry` is a name makeTemporaryName can give for `prefix`.
bool isTemporaryName(const std::string& prefix, const std::string& entry);

#endif
