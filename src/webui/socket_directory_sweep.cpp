#include "webui/socket_directory_sweep.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/directory_walk.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"
#include "webui/backend_socket.h"

namespace {

// What mkdtemp makes of `pattern`'s last component: the text before its
// trailing X's, and how many letters and digits replace them.
struct NameForm {
    std::string prefix;
    std::string::size_type random = 0;

    bool fits(const std::string& name) const
    {
        if (random == 0 || name.size() != prefix.size() + random || name.compare(0, prefix.size(), prefix) != 0)
            return false;
        for (std::string::size_type i = prefix.size(); i < name.size(); ++i)
            if (!std::isalnum(static_cast<unsigned char>(name[i])))
                return false;
        return true;
    }
};

void warnLeft(const std::string& path, const std::string& why)
{
    LogRecord(1) << "Warning: " << path << ", left by an earlier web interface, stays: " << why << std::endl;
}

// Removes the backend's socket from the directory open as `dirFd`; everything
// else there stays. True when nothing is left in it.
bool emptyOfSockets(int dirFd, const std::string& path)
{
    bool empty = true;
    for (const std::string& name : directoryEntryNames(dirFd)) {
        const std::string shown = path + "/" + name;
        struct stat status;
        if (name != webui::backendSocketName) {
            warnLeft(shown, "not the backend's socket");
        } else if (::fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            warnLeft(shown, systemErrorText(errno));
        } else if (!S_ISSOCK(status.st_mode)) {
            warnLeft(shown, "not a socket");
        } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            warnLeft(shown, systemErrorText(errno));
        } else {
            continue;
        }
        empty = false;
    }
    return empty;
}

void sweepOne(int parentFd, const std::string& parent, const std::string& name)
{
    const std::string path = parent + "/" + name;
    FdGuard dir(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        const int errnum = errno;
        if (errnum != ENOENT)
            warnLeft(path, errnum == ELOOP || errnum == ENOTDIR ? "not a directory of its own" : systemErrorText(errnum));
        return;
    }
    // Checked through the descriptor: what is checked is what is emptied.
    struct stat status;
    if (::fstat(dir.get(), &status) != 0) {
        warnLeft(path, systemErrorText(errno));
        return;
    }
    if (status.st_uid != ::geteuid()) {
        warnLeft(path, "owned by uid " + std::to_string(status.st_uid));
        return;
    }
    if ((status.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        warnLeft(path, std::string("mode ") + mode);
        return;
    }
    if (!emptyOfSockets(dir.get(), path)) {
        warnLeft(path, "it holds more than the backend's socket");
        return;
    }
    // Only while the name still leads to the directory that was emptied.
    struct stat named;
    if (::fstatat(parentFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != status.st_dev ||
        named.st_ino != status.st_ino) {
        warnLeft(path, "replaced while it was swept");
        return;
    }
    if (::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) != 0) {
        warnLeft(path, systemErrorText(errno));
        return;
    }
    LogRecord(2) << "Removed " << path << ", left by an earlier web interface" << std::endl;
}

} // namespace

void sweepStaleSocketDirectories(const std::string& pattern)
{
    const std::string::size_type slash = pattern.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : pattern.substr(0, slash == 0 ? 1 : slash);
    NameForm form;
    form.prefix = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    while (!form.prefix.empty() && form.prefix.back() == 'X') {
        form.prefix.pop_back();
        ++form.random;
    }
    FdGuard parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.get() < 0) {
        LogRecord(1) << "Warning: " << parent << " cannot be searched for what earlier web interfaces left: "
                     << systemErrorText(errno) << std::endl;
        return;
    }
    const std::string shownParent = parent == "/" ? "" : parent;
    for (const std::string& name : directoryEntryNames(parentFd.get()))
        if (form.fits(name))
            sweepOne(parentFd.get(), shownParent, name);
}
