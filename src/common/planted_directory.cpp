#include "common/planted_directory.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/fd_guard.h"
#include "common/log.h"
#include "common/private_file.h"

namespace {

// O_NONBLOCK: should anything but a directory slip in, its open still returns.
const int directoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

struct Removal {
    dev_t device;
    int entriesLeft;
};

std::string lastName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The names in the directory open as `dirFd`, as many as the entry limit still
// allows; false when some were left out or the listing failed.
bool listNames(int dirFd, Removal& removal, std::vector<std::string>& names)
{
    // The listing gets a descriptor of its own: closedir closes it.
    const int listFd = ::openat(dirFd, ".", directoryFlags);
    if (listFd < 0)
        return false;
    DIR* listing = ::fdopendir(listFd);
    if (!listing) {
        ::close(listFd);
        return false;
    }
    bool complete = true;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (removal.entriesLeft == 0) {
            complete = false;
            break;
        }
        --removal.entriesLeft;
        names.push_back(name);
    }
    ::closedir(listing);
    return complete;
}

// Removes `name` from the directory open as `dirFd`, a directory with what it
// holds; `depth` counts the directories above it up to the moved one. True
// when it is gone.
bool removeEntry(int dirFd, const std::string& name, int depth, Removal& removal)
{
    // unlinkat never follows a link and never opens what it removes.
    if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR || depth > plantedDepthLimit)
        return false;
    FdGuard dir(::openat(dirFd, name.c_str(), directoryFlags));
    struct stat st;
    if (dir.get() < 0 || ::fstat(dir.get(), &st) != 0 || st.st_dev != removal.device)
        return false;
    std::vector<std::string> names;
    listNames(dir.get(), removal, names);
    for (const std::string& entry : names)
        removeEntry(dir.get(), entry, depth + 1, removal);
    dir.reset(-1);
    return ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

} // namespace

bool movePlantedDirectory(const std::string& path, std::string& aside, std::string& why)
{
    why.clear();
    const std::string name = lastName(path);
    std::string made = path.substr(0, path.size() - name.size()) + "." + name + ".planted-XXXXXX";
    if (!::mkdtemp(&made[0])) {
        why = "it cannot be moved away: " + systemErrorText(errno);
        return false;
    }
    // rename moves a link that replaced the directory meanwhile as the link.
    if (::rename(path.c_str(), (made + "/" + name).c_str()) != 0) {
        const int failure = errno;
        ::rmdir(made.c_str());
        if (failure != ENOENT)
            why = "it cannot be moved away: " + systemErrorText(failure);
        return false;
    }
    aside = made;
    return true;
}

void removeMovedDirectory(const std::string& aside, const std::string& path)
{
    const std::string name = lastName(path);
    FdGuard dir(::open(aside.c_str(), directoryFlags));
    struct stat st;
    bool removed = false;
    if (dir.get() >= 0 && ::fstat(dir.get(), &st) == 0) {
        Removal removal = {st.st_dev, plantedEntryLimit};
        removed = removeEntry(dir.get(), name, 0, removal);
    }
    dir.reset(-1);
    if (removed && ::rmdir(aside.c_str()) == 0)
        return;
    LogRecord(0) << "Warning: " << aside << "/" << name << " keeps what could not be removed of the directory planted at "
                 << path << "\n";
}
