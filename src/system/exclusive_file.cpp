#include "system/exclusive_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/error_kinds.h"

ExclusiveFile::ExclusiveFile(const std::string& path) : FileGuard(create(AT_FDCWD, path, path), path, true) {}

ExclusiveFile::ExclusiveFile(int dirFd, const std::string& name, const std::string& shownPath)
    : FileGuard(create(dirFd, name, shownPath), shownPath, true)
{
}

FILE* ExclusiveFile::create(int dirFd, const std::string& name, const std::string& shownPath)
{
    if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT)
        throw fileWriteError(FileStep::open, shownPath, errno);
    int fd;
    do {
        fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw fileWriteError(FileStep::open, shownPath, errno);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        throw fileWriteError(FileStep::open, shownPath, why);
    }
    return file;
}

void ExclusiveFile::restart()
{
    if (std::fflush(file) != 0 || ::ftruncate(fileno(file), 0) != 0)
        throw fileWriteError(FileStep::use, path, errno);
    std::rewind(file);
}
