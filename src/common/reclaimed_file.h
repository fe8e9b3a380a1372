#ifndef BRIM_COMMON_RECLAIMED_FILE_H
#define BRIM_COMMON_RECLAIMED_FILE_H

#include <string>
#include <sys/types.h>

// How many times the entry is removed and created anew before giving up, when
// somebody keeps planting it again.
const int reclaimTries = 5;

// Opens a file at a fixed, well-known path in a shared directory (/tmp) that any
// local user could have taken first. An entry fit for openPrivateFile is used as
// it is. Anything else but a directory of this user's own (a symbolic link, a
// file or directory of another user's, a second hard link, a FIFO) is removed,
// never followed, with a level-0 warning naming its owner, and the file is
// created anew with O_EXCL and O_NOFOLLOW, up to reclaimTries times; a caller
// other than root leaves root's entries alone. A directory is moved aside first
// and emptied within bounds (movePlantedDirectory, removeMovedDirectory). The
// path stays the same for whoever watches it. Returns the
// close-on-exec descriptor, or -1 with `why` set. Thread-compatible.
int openReclaimedFile(const std::string& path, int flags, mode_t mode, std::string& why);

#endif
