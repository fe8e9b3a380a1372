#include "system/exclusive_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/error_kinds.h"

ExclusiveFile::ExclusiveFile(const std::string& name) : FileGuard(create(name), name, true) {}

FILE* ExclusiveFile::create(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw fileWriteError(FileStep::open, path, errno);
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw fileWriteError(FileStep::open, path, errno);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        throw fileWriteError(FileStep::open, path, why);
    }
    return file;
}

void ExclusiveFile::restart()
{
    if (std::fflush(file) != 0 || ::ftruncate(fileno(file), 0) != 0)
        throw fileWriteError(FileStep::use, path, errno);
    std::rewind(file);
}
