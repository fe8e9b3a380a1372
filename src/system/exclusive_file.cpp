#include "system/exclusive_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/private_file.h"

namespace {

error fileError(const char* id, const std::string& path, int errnum)
{
    error e(error::e_system, error::r_none, error::s_stable, error::su_maybe);
    e << formatMessage(id, path, systemErrorText(errnum));
    return e;
}

} // namespace

ExclusiveFile::ExclusiveFile(const std::string& name) : FileGuard(create(name), name, true) {}

FILE* ExclusiveFile::create(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw fileError("err_filewrite1", path, errno);
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw fileError("err_filewrite1", path, errno);
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        const int why = errno;
        ::close(fd);
        throw fileError("err_filewrite1", path, why);
    }
    return file;
}

void ExclusiveFile::restart()
{
    if (std::fflush(file) != 0 || ::ftruncate(fileno(file), 0) != 0)
        throw fileError("err_filewrite2", path, errno);
    std::rewind(file);
}
