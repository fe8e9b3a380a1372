#ifndef BRIM_COMMON_REPLACE_FILE_H
#define BRIM_COMMON_REPLACE_FILE_H

#include <string>
#include <sys/stat.h>

// Private files written whole: a reader sees the old content or the new one,
// never a part, and nothing planted at the name is followed.

// Writes `content` as the regular file `name` (one path component) in the
// directory open as `dirFd`: a new temporary file of `mode` (whatever the
// umask) in the same directory is written, synced and renamed over `name`. An
// existing `name` that is a symbolic link, a directory or any other non-regular
// file is refused and left alone. Returns false with `why` set (nothing of the
// temporary is left then); on success `written` holds the new file's status
// as it stands under `name`.
// Thread-compatible.
bool replaceFileAt(int dirFd, const std::string& name, const std::string& content, struct stat& written,
                   std::string& why, mode_t mode = 0600);

// Opens the directory `path` without following a symbolic link at its last
// component, as a close-on-exec descriptor; -1 with `why` set when it cannot.
int openDirectoryNoFollow(const std::string& path, std::string& why);

#endif
