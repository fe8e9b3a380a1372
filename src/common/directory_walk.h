#ifndef BRIM_COMMON_DIRECTORY_WALK_H
#define BRIM_COMMON_DIRECTORY_WALK_H

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// The components of a path, empty ones and "." left out: "/a//./b/" gives a, b.
// ".." stays a component of its own.
std::vector<std::string> pathComponents(const std::string& path);

// How walkDirectoryAt goes down.
struct DirectoryWalk {
    // A missing component is made with createMode (the umask applies); without
    // it a missing component fails with ENOENT.
    bool create = false;
    mode_t createMode = 0755;
    // Given to every directory opened below the base, through its descriptor;
    // 0 leaves the modes alone.
    mode_t mode = 0;
    // Asked about a symbolic link met on the way, with the link's own status and
    // the path walked so far (relative to the base, ending in the link's name):
    // true follows it. Unset, no link is followed. It may throw; the walk passes
    // the exception on and leaks nothing.
    std::function<bool(const struct stat& link, const std::string& walked)> followLink;
};

// Why a walk stopped.
struct WalkFailure {
    // notDirectory: the component is a symbolic link that is not followed, or
    // no directory; system: a call failed (a missing component among them).
    enum Kind { notDirectory, system } kind = system;
    int errnum = 0;
    // The components walked, joined by '/', up to the one that failed.
    std::string walked;
};

// Opens the directory `relative` below the directory open as `baseFd`, one
// component at a time with openat(O_NOFOLLOW), so that nothing planted on the
// way can lead elsewhere. ".." is opened like any name: a caller that must stay
// below the base refuses it first. An empty `relative` opens the base again.
// Returns a close-on-exec descriptor the caller owns, or -1 with `failure` and
// errno set. Thread-compatible.
int walkDirectoryAt(int baseFd, const std::string& relative, const DirectoryWalk& how, WalkFailure& failure);

// The names in the directory open as `dirFd`, "." and ".." left out; the
// listing has a descriptor of its own, so `dirFd` stays as it was. A directory
// that cannot be listed gives no names.
std::vector<std::string> directoryEntryNames(int dirFd);

#endif
