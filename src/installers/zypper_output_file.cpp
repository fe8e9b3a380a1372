#include "installers/zypper_output_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/directory_walk.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"

namespace {

const std::string prefix = "brim-zypper-output-";
const std::string suffix = ".xml";
const std::size_t randomLength = 6;

std::mutex currentLock;
// The file this process made last and has not removed yet; empty when none.
std::string current;

bool isOutputName(const std::string& name)
{
    if (name.size() != prefix.size() + randomLength + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + randomLength; ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

void removeLogged(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        LogRecord(1) << "Cannot remove " << path << ": " << systemErrorText(errno) << std::endl;
}

} // namespace

int makeZypperOutputFile(const std::string& directory, std::string& path)
{
    std::lock_guard<std::mutex> hold(currentLock);
    if (!current.empty()) {
        removeLogged(current);
        current.clear();
    }
    // A new private file each time: root never writes through a name someone
    // else could have made first.
    path = directory + "/" + prefix + std::string(randomLength, 'X') + suffix;
    const int fd = ::mkostemps(&path[0], static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        throw fileWriteError(FileStep::open, path, errno);
    current = path;
    return fd;
}

void removeZypperOutputFile(const std::string& path)
{
    std::lock_guard<std::mutex> hold(currentLock);
    // Any other one went when a later dry run started; its name may be taken anew.
    if (path.empty() || path != current)
        return;
    removeLogged(path);
    current.clear();
}

void sweepStaleZypperOutputs(const std::string& directory)
{
    FdGuard dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return;
    for (const std::string& name : directoryEntryNames(dir.get())) {
        if (!isOutputName(name))
            continue;
        struct stat st;
        // What another user made there, or anything but a plain file, is not ours.
        if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dir.get(), name.c_str(), 0) != 0) {
            LogRecord(1) << "Warning: " << directory << "/" << name
                         << ", left by an earlier run, cannot be removed: " << systemErrorText(errno) << std::endl;
            continue;
        }
        LogRecord(2) << "Removed " << directory << "/" << name << ", left by an earlier run" << std::endl;
    }
}
