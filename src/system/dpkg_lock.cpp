#include "system/dpkg_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/messages.h"

namespace {

// Whether a lock conflicting with a write lock on the whole of `path` is held,
// and by which pid (-1 when the kernel does not say). False when the file
// cannot be asked.
bool lockedBy(const std::string& path, pid_t& pid)
{
    FdGuard fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno != ENOENT)
            LogRecord(3) << "Cannot open " << path << " to look for its lock holder" << std::endl;
        return false;
    }
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    // The open-file-description query also sees the locks of this process.
    if (::fcntl(fd.get(), F_OFD_GETLK, &probe) != 0) {
        probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (::fcntl(fd.get(), F_GETLK, &probe) != 0)
            return false;
    }
    if (probe.l_type == F_UNLCK)
        return false;
    pid = probe.l_pid > 0 ? probe.l_pid : -1;
    return true;
}

std::string processName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

} // namespace

bool findDpkgLockHolder(const std::string& adminDirectory, DpkgLockHolder& holder)
{
    for (const char* file : {"lock-frontend", "lock"}) {
        const std::string path = adminDirectory + "/" + file;
        pid_t pid = -1;
        if (!lockedBy(path, pid))
            continue;
        holder.lockFile = path;
        holder.pid = pid;
        holder.name = pid > 0 ? processName(pid) : std::string();
        return true;
    }
    return false;
}

void checkDpkgUnlocked(const std::string& adminDirectory)
{
    DpkgLockHolder holder;
    if (!findDpkgLockHolder(adminDirectory, holder))
        return;
    const std::string pid = holder.pid > 0 ? std::to_string(holder.pid) : std::string("?");
    const std::string name = holder.name.empty() ? std::string("?") : holder.name;
    LogRecord(1) << "The lock " << holder.lockFile << " is held by process " << pid << " (" << name << ")"
                 << std::endl;
    throw error(errkind::unavailable) << formatMessage("err_dpkg_locked", pid, name, holder.lockFile);
}
