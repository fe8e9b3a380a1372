#ifndef BRIM_COMMON_REPLACE_FILE_H
#define BRIM_COMMON_REPLACE_FILE_H

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// Files written whole: a reader sees the old content or the new one, never a
// part, and nothing planted at the name is followed.

// How a file replaced whole is written and what it ends up as.
struct FileReplacement {
    // The temporary is named by makeTemporaryName with this, beside the file.
    std::string temporaryPrefix;
    // Writes the content through the temporary's own descriptor; false with
    // errno set when a write fails. It may throw: the temporary is removed and
    // the exception passes on.
    std::function<bool(int fd)> write;
    mode_t mode = 0600;
    // -1 leaves that id as the running user's.
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
};

// Where a replacement stopped, with the system's error number and the
// temporary's name (inside the directory; empty when none was made).
struct ReplaceFailure {
    enum Step { create, write, owner, mode, sync, close, rename } step;
    int errnum;
    std::string temporary;
};

// Replaces the entry `name` (one path component) of the directory open as
// `dirFd`: a new temporary (created exclusively, 0600 whatever the umask,
// close-on-exec) is written, given the owner when an id is set, then the mode
// (after the owner change, which clears set-user-ID bits), synced, closed and
// renamed over `name`; then the directory is synced. Whatever stands at `name`
// is replaced as an entry: a symbolic link there is not followed. On failure
// the temporary is removed and the failure returned; on success `written` holds
// the new file's status. Thread-compatible.
std::optional<ReplaceFailure> replaceEntryAt(int dirFd, const std::string& name, const FileReplacement& how,
                                             struct stat& written);

// The same for `path`, whose directory is opened following any symbolic link on
// its way (the caller vouches for it); a directory that cannot be opened is a
// failure at `create`.
std::optional<ReplaceFailure> replaceEntry(const std::string& path, const FileReplacement& how);

// Private files: writes `content` as the regular file `name` (one path
// component) of the directory open as `dirFd` through replaceEntryAt with
// `mode` (0600 unless given). An existing `name` that is a symbolic link, a directory or any other
// non-regular file is refused and left alone. Returns false with `why` set
// (nothing of the temporary is left then); on success `written` holds the new
// file's status as it stands under `name`. Thread-compatible.
bool replaceFileAt(int dirFd, const std::string& name, const std::string& content, struct stat& written,
                   std::string& why, mode_t mode = 0600);

// The same, telling a refused entry (not a file name, a symbolic link, a
// non-regular file) from a failure to write (`why` says which in both cases).
enum class FileReplaceOutcome { written, refused, failed };
FileReplaceOutcome replaceRegularFileAt(int dirFd, const std::string& name, const std::string& content,
                                        struct stat& written, std::string& why, mode_t mode = 0600);

// Writes all of `content` to `fd`; false with errno set when a write fails.
bool writeAllTo(int fd, const std::string& content);

// Opens the directory `path` without following a symbolic link at its last
// component, as a close-on-exec descriptor; -1 with `why` set when it cannot.
int openDirectoryNoFollow(const std::string& path, std::string& why);

#endif
