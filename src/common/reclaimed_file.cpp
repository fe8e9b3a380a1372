#include "common/reclaimed_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"
#include "common/planted_directory.h"
#include "common/private_file.h"

namespace {

// What openPrivateFile would take as it is.
bool usable(const struct stat& st)
{
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

std::string kind(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return "a symbolic link";
    if (S_ISDIR(st.st_mode))
        return "a directory";
    if (!S_ISREG(st.st_mode))
        return "a special file";
    if (st.st_nlink != 1)
        return "a file with another hard link";
    return "a file";
}

} // namespace

int openReclaimedFile(const std::string& path, int flags, mode_t mode, std::string& why)
{
    for (int tries = 0; tries < reclaimTries; ++tries) {
        int fd = openPrivateFile(path, flags, mode, why);
        if (fd >= 0)
            return fd;
        struct stat st;
        // Missing directory or no permission: the first failure stands. So it
        // does when the entry is ours after all, or a directory of our own,
        // which may hold what we keep there.
        if (::lstat(path.c_str(), &st) != 0 || usable(st) || (S_ISDIR(st.st_mode) && st.st_uid == geteuid()))
            return -1;
        // A user other than root leaves root's entries alone.
        if (st.st_uid == 0 && geteuid() != 0)
            return -1;
        std::string aside;
        if (S_ISDIR(st.st_mode)) {
            // Moved away at once, emptied after: the path is free whatever it holds.
            std::string failure;
            if (!movePlantedDirectory(path, aside, failure)) {
                if (failure.empty())
                    continue; // gone meanwhile
                why = failure;
                return -1;
            }
        } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            why = "it cannot be removed: " + systemErrorText(errno);
            return -1;
        }
        LogRecord(0) << "Warning: removed " << path << ", " << kind(st) << " owned by user id " << st.st_uid
                     << ", to create it anew\n";
        if (!aside.empty())
            removeMovedDirectory(aside, path);
        do {
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            why = systemErrorText(errno);
            return -1;
        }
        // Planted again in between: look at it once more.
    }
    why = "it is planted again each time it is removed";
    return -1;
}
