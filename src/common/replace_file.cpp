#include "common/replace_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "common/private_file.h"

namespace {

bool writeAll(int fd, const std::string& content, std::string& why)
{
    std::string::size_type done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = systemErrorText(errno);
            return false;
        }
        done += static_cast<std::string::size_type>(n);
    }
    return true;
}

// A fresh entry next to `name`; -1 with `why` when none can be made.
int createTemporary(int dirFd, const std::string& name, std::string& temporary, std::string& why)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = "." + name + ".tmp" + std::to_string(random() % 1000000000u);
        const int fd = ::openat(dirFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR) {
            why = systemErrorText(errno);
            return -1;
        }
    }
    why = "no free temporary name";
    return -1;
}

} // namespace

bool replaceFileAt(int dirFd, const std::string& name, const std::string& content, struct stat& written,
                   std::string& why, mode_t mode)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        why = "not a file name";
        return false;
    }
    struct stat existing;
    if (::fstatat(dirFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            why = "it is a symbolic link";
            return false;
        }
        if (!S_ISREG(existing.st_mode)) {
            why = "it is not a regular file";
            return false;
        }
    } else if (errno != ENOENT) {
        why = systemErrorText(errno);
        return false;
    }

    std::string temporary;
    const int fd = createTemporary(dirFd, name, temporary, why);
    if (fd < 0)
        return false;
    // The umask may have let group or others in; the content may be secret.
    bool ok = ::fchmod(fd, mode) == 0 || (why = systemErrorText(errno), false);
    ok = ok && writeAll(fd, content, why);
    ok = ok && (::fsync(fd) == 0 || (why = systemErrorText(errno), false));
    ok = ok && (::fstat(fd, &written) == 0 || (why = systemErrorText(errno), false));
    if (::close(fd) != 0 && ok) {
        why = systemErrorText(errno);
        ok = false;
    }
    // rename replaces the entry itself: a link planted meanwhile is not followed.
    ok = ok && (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) == 0 || (why = systemErrorText(errno), false));
    if (!ok) {
        ::unlinkat(dirFd, temporary.c_str(), 0);
        return false;
    }
    // The rename changed the file's change time: report the status it has now.
    struct stat renamed;
    if (::fstatat(dirFd, name.c_str(), &renamed, AT_SYMLINK_NOFOLLOW) == 0 && renamed.st_ino == written.st_ino &&
        renamed.st_dev == written.st_dev)
        written = renamed;
    return true;
}

int openDirectoryNoFollow(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        why = errno == ELOOP || errno == ENOTDIR ? "it is not a directory (or a symbolic link)" : systemErrorText(errno);
    return fd;
}
