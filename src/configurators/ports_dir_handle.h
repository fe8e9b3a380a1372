#ifndef BRIM_CONFIGURATORS_PORTS_DIR_HANDLE_H
#define BRIM_CONFIGURATORS_PORTS_DIR_HANDLE_H

#include <dirent.h>
#include <string>

// An open directory stream while an extracted tree is walked. The user opens
// the stream and reports a failed open itself; the handle only closes it. Owns
// the stream; one thread; never raises.
struct DirHandle {
    explicit DirHandle(const std::string& path_) : stream(nullptr), path(path_) {}
    // Closes an open stream; a failure is only a warning in the log.
    ~DirHandle();

    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    DIR* stream;
    std::string path;
};

#endif
