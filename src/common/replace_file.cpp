#include "common/replace_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/fd_guard.h"
#include "common/private_file.h"
#include "common/temporary_name.h"

namespace {

// A fresh entry in the directory, made the way mkstemp makes one; -1 with errno
// set when none can be made.
int createTemporary(int dirFd, const std::string& prefix, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = makeTemporaryName(prefix);
        const int fd = ::openat(dirFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

bool writeAllTo(int fd, const std::string& content)
{
    std::string::size_type done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += static_cast<std::string::size_type>(n);
    }
    return true;
}

std::optional<ReplaceFailure> replaceEntryAt(int dirFd, const std::string& name, const FileReplacement& how,
                                             struct stat& written)
{
    std::string temporary;
    FdGuard fd(createTemporary(dirFd, how.temporaryPrefix, temporary));
    if (fd.get() < 0)
        return ReplaceFailure{ReplaceFailure::create, errno, std::string()};
    // The temporary goes on every way out but the rename, exceptions included.
    struct Remover {
        int dirFd;
        const std::string& name;
        bool armed;
        ~Remover()
        {
            if (armed)
                ::unlinkat(dirFd, name.c_str(), 0);
        }
    } remover{dirFd, temporary, true};
    const auto failed = [&temporary](ReplaceFailure::Step step) {
        return ReplaceFailure{step, errno, temporary};
    };

    if (how.write && !how.write(fd.get()))
        return failed(ReplaceFailure::write);
    if ((how.uid != static_cast<uid_t>(-1) || how.gid != static_cast<gid_t>(-1)) &&
        ::fchown(fd.get(), how.uid, how.gid) != 0)
        return failed(ReplaceFailure::owner);
    if (::fchmod(fd.get(), how.mode & 07777) != 0)
        return failed(ReplaceFailure::mode);
    if (::fsync(fd.get()) != 0 || ::fstat(fd.get(), &written) != 0)
        return failed(ReplaceFailure::sync);
    if (::close(fd.release()) != 0)
        return failed(ReplaceFailure::close);
    // rename replaces the entry itself: a link planted meanwhile is not followed.
    if (::renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0)
        return failed(ReplaceFailure::rename);
    remover.armed = false;
    ::fsync(dirFd);
    // The rename changed the file's change time: report the status it has now.
    struct stat renamed;
    if (::fstatat(dirFd, name.c_str(), &renamed, AT_SYMLINK_NOFOLLOW) == 0 && renamed.st_ino == written.st_ino &&
        renamed.st_dev == written.st_dev)
        written = renamed;
    return std::nullopt;
}

std::optional<ReplaceFailure> replaceEntry(const std::string& path, const FileReplacement& how)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/")
                                                                                       : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    FdGuard dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() < 0)
        return ReplaceFailure{ReplaceFailure::create, errno, std::string()};
    struct stat written;
    return replaceEntryAt(dirFd.get(), name, how, written);
}

bool replaceFileAt(int dirFd, const std::string& name, const std::string& content, struct stat& written,
                   std::string& why, mode_t mode)
{
    return replaceRegularFileAt(dirFd, name, content, written, why, mode) == FileReplaceOutcome::written;
}

FileReplaceOutcome replaceRegularFileAt(int dirFd, const std::string& name, const std::string& content,
                                        struct stat& written, std::string& why, mode_t mode)
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        why = "not a file name";
        return FileReplaceOutcome::refused;
    }
    struct stat existing;
    if (::fstatat(dirFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            why = "it is a symbolic link";
            return FileReplaceOutcome::refused;
        }
        if (!S_ISREG(existing.st_mode)) {
            why = "it is not a regular file";
            return FileReplaceOutcome::refused;
        }
    } else if (errno != ENOENT) {
        why = systemErrorText(errno);
        return FileReplaceOutcome::failed;
    }

    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor(name);
    how.write = [&content](int fd) { return writeAllTo(fd, content); };
    how.mode = mode;
    if (const std::optional<ReplaceFailure> failure = replaceEntryAt(dirFd, name, how, written)) {
        why = failure->step == ReplaceFailure::create && failure->errnum == EEXIST ? "no free temporary name"
                                                                                    : systemErrorText(failure->errnum);
        return FileReplaceOutcome::failed;
    }
    return FileReplaceOutcome::written;
}

int openDirectoryNoFollow(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        why = errno == ELOOP || errno == ENOTDIR ? "it is not a directory (or a symbolic link)" : systemErrorText(errno);
    return fd;
}
