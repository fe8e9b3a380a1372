#include "common/directory_walk.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "common/fd_guard.h"

namespace {

const int directoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

int openNoFollow(int dirFd, const std::string& name)
{
    int fd;
    do {
        fd = ::openat(dirFd, name.c_str(), directoryFlags | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The next component's descriptor, or -1 with `failure` set.
int openComponent(int dirFd, const std::string& name, const DirectoryWalk& how, WalkFailure& failure)
{
    int fd = openNoFollow(dirFd, name);
    if (fd < 0 && errno == ENOENT && how.create) {
        // Made by someone else meanwhile is as good; the open below checks it anew.
        if (::mkdirat(dirFd, name.c_str(), how.createMode) != 0 && errno != EEXIST) {
            failure.kind = WalkFailure::system;
            failure.errnum = errno;
            return -1;
        }
        fd = openNoFollow(dirFd, name);
    }
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        const int why = errno;
        struct stat st;
        if (how.followLink && ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
            how.followLink(st, failure.walked))
            fd = ::openat(dirFd, name.c_str(), directoryFlags);
        else {
            failure.kind = WalkFailure::notDirectory;
            failure.errnum = why;
            errno = why;
            return -1;
        }
    }
    if (fd < 0) {
        failure.kind = WalkFailure::system;
        failure.errnum = errno;
    }
    return fd;
}

} // namespace

std::vector<std::string> pathComponents(const std::string& path)
{
    std::vector<std::string> components;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (!component.empty() && component != ".")
            components.push_back(std::move(component));
    }
    return components;
}

int walkDirectoryAt(int baseFd, const std::string& relative, const DirectoryWalk& how, WalkFailure& failure)
{
    failure = WalkFailure();
    FdGuard dir(::openat(baseFd, ".", directoryFlags));
    if (dir.get() < 0) {
        failure.errnum = errno;
        return -1;
    }
    for (const std::string& component : pathComponents(relative)) {
        failure.walked += (failure.walked.empty() ? "" : "/") + component;
        const int next = openComponent(dir.get(), component, how, failure);
        if (next < 0) {
            errno = failure.errnum;
            return -1;
        }
        dir.reset(next);
        if (how.mode != 0 && ::fchmod(dir.get(), how.mode) != 0) {
            failure.kind = WalkFailure::system;
            failure.errnum = errno;
            return -1;
        }
    }
    failure.walked.clear();
    return dir.release();
}

std::vector<std::string> directoryEntryNames(int dirFd)
{
    std::vector<std::string> names;
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    return names;
}
