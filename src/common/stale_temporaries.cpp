#include "common/stale_temporaries.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"
#include "common/private_file.h"
#include "common/temporary_name.h"

namespace {

bool ours(const std::vector<std::string>& prefixes, const std::string& entry)
{
    for (const std::string& prefix : prefixes)
        if (isTemporaryName(prefix, entry))
            return true;
    return false;
}

// The matching names; the listing has its own descriptor, so `dirFd` keeps its
// position and stays open.
std::vector<std::string> matchingNames(int dirFd, const std::vector<std::string>& prefixes)
{
    std::vector<std::string> names;
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    DIR* listing = ::fdopendir(listFd);
    if (listing == nullptr) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing))
        if (ours(prefixes, entry->d_name))
            names.push_back(entry->d_name);
    ::closedir(listing);
    return names;
}

} // namespace

std::vector<std::string> removeStaleTemporaries(int dirFd, const std::vector<std::string>& prefixes,
                                                const std::string& shownDir)
{
    std::vector<std::string> removed;
    for (const std::string& name : matchingNames(dirFd, prefixes)) {
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            continue;
        if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
            LogRecord(1) << "Warning: the temporary " << shownDir << "/" << name
                         << " left by an earlier run cannot be removed: " << systemErrorText(errno) << std::endl;
            continue;
        }
        LogRecord(2) << "Removed the temporary " << shownDir << "/" << name << " left by an earlier run"
                     << std::endl;
        removed.push_back(name);
    }
    return removed;
}
