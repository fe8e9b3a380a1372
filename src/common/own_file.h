#ifndef BRIM_COMMON_OWN_FILE_H
#define BRIM_COMMON_OWN_FILE_H

#include <cstddef>
#include <string>

// The largest configuration file readOwnFile takes.
const std::size_t maxOwnFileSize = 1024 * 1024;

enum class OwnFileRead {
    ok,      // `content` holds the whole file
    refused, // not a file to trust; a level-0 warning naming it has been logged
    failed,  // could not be opened or read; `why` holds the system's text
};

// Reads a per-user configuration file that only this user or root can have
// written: a regular file owned by the effective user or by root, writable by
// neither group nor others, at most maxOwnFileSize bytes. A symbolic link is not
// followed and a FIFO or device does not block: the checks are made on the open
// descriptor and the content is read from it. A refused file is logged at level 0
// as ignored, with the reason; the caller goes on without it. Thread-compatible.
OwnFileRead readOwnFile(const std::string& path, std::string& content, std::string& why);

#endif
