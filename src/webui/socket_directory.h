#ifndef BRIM_WEBUI_SOCKET_DIRECTORY_H
#define BRIM_WEBUI_SOCKET_DIRECTORY_H

#include <string>

namespace webui {

// The directory that holds the backend's socket, so that nobody but the
// installer's user can reach the socket or put anything in its place.
struct SocketDirectory {
    std::string path;
    // Made here: removed again with the socket when the backend ends.
    bool made = false;
};

// Where the directory is made when none is asked for: a fresh one per run,
// made with mkdtemp.
extern const char* const socketDirectoryTemplate;

// With an empty `wanted`, makes a fresh directory from socketDirectoryTemplate.
// Otherwise makes `wanted` (its parent must exist) or takes the one there: it
// must be a directory itself, not a symbolic link, and owned by the effective
// user; its mode becomes 0700 either way. Throws `error` (system) naming the
// path when it cannot be made or is refused.
SocketDirectory openSocketDirectory(const std::string& wanted);

} // namespace webui

#endif
