#ifndef BRIM_SYSTEM_EXCLUSIVE_FILE_H
#define BRIM_SYSTEM_EXCLUSIVE_FILE_H

#include <cstdio>
#include <string>

#include "common/file_guard.h"

// A file that a download writes, made new by this process: whatever lay at the
// name is unlinked (a symbolic link itself, never what it points to) and the
// file is created exclusively, mode 0600, close-on-exec. So a target in a
// directory that others can write to never leads the write elsewhere.
class ExclusiveFile : public FileGuard {
public:
    // `path` as it stands: its directories are followed (the caller vouches for
    // them). Throws err_filewrite1 (system, none, stable, maybe).
    explicit ExclusiveFile(const std::string& path);
    // The entry `name` (one component) of the directory open as `dirFd`, which
    // the caller keeps open while this lives; `shownPath` names it in errors.
    ExclusiveFile(int dirFd, const std::string& name, const std::string& shownPath);

    // Empties the file and starts writing at its beginning again; throws
    // err_filewrite2.
    void restart();
    // Closing: FileGuard's (err_filewrite2 when the data cannot be written out).

private:
    static FILE* create(int dirFd, const std::string& name, const std::string& shownPath);
};

#endif
