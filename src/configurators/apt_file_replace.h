#ifndef BRIM_CONFIGURATORS_APT_FILE_REPLACE_H
#define BRIM_CONFIGURATORS_APT_FILE_REPLACE_H

#include <string>
#include <sys/types.h>

// How the APT configurator changes files: never in place, so that APT (or a
// crash) sees the old content or the new one, never a part. Failures raise
// `error` (err_filewrite1, err_filewrite2, err_rename) and leave no temporary
// behind. Thread-compatible.
namespace aptfile {

// The prefix of the temporaries that replace the entry `name`, for the
// whole-file replacer's naming.
std::string temporaryPrefix(const std::string& name);

// Writes `content` as `path` through a temporary file in the same directory,
// renamed over it (the whole-file replacer, links at `path` not followed). The new file gets `mode` and, when `like` names an existing
// file, that file's mode and owner instead.
void replace(const std::string& path, const std::string& content, mode_t mode, const std::string& like = "");

// As replace, but the new file is 0600 whatever `like` has, which gives only
// the owner: for content that may hold a password.
void replacePrivate(const std::string& path, const std::string& content, const std::string& like = "");

// Renames `from` over `to`.
void rename(const std::string& from, const std::string& to);

// Keeps `path` as it is under the name `saved`: a second link to the same file
// where the file system allows it (mode, owner and times stay), else a copy.
// An existing `saved` is replaced.
void keep(const std::string& path, const std::string& saved);

// The whole content; raises err_fileread1 or err_fileread2.
std::string read(const std::string& path);

} // namespace aptfile

#endif
