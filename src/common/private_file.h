#ifndef BRIM_COMMON_PRIVATE_FILE_H
#define BRIM_COMMON_PRIVATE_FILE_H

#include <string>
#include <sys/types.h>

// Opens a file at a fixed, well-known path (in /tmp) as root would want it: no
// symbolic link is followed, a new file gets `mode`, and an existing entry must be
// a regular file owned by the effective user, with no other hard link. The descriptor is close-on-exec.
// Returns the descriptor, or -1 with `why` set to the reason.
int openPrivateFile(const std::string& path, int flags, mode_t mode, std::string& why);

// The system's text for an error number.
std::string systemErrorText(int errnum);

#endif
