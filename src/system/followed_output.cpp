#include "system/followed_output.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"

namespace {

// An unnamed file in `directory`; -1 with errno set when the file system
// cannot make one.
int openUnnamed(const std::string& directory)
{
    return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_APPEND | O_CLOEXEC, 0600);
}

// A new file that mkstemp names, unlinked before anyone else can use the name.
int openUnlinked(const std::string& directory)
{
    std::string name = directory + "/brim-tool-output-XXXXXX";
    const int fd = ::mkostemp(&name[0], O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::unlink(name.c_str()) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

} // namespace

FollowedOutput::FollowedOutput(const std::string& directory) : fd_(openUnnamed(directory)), offset_(0)
{
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    if (fd_ < 0 && (errno == EISDIR || errno == EOPNOTSUPP))
        fd_ = openUnlinked(directory);
    if (fd_ < 0)
        throw fileWriteError(FileStep::open, directory, errno, errkind::spawn_failed);
}

FollowedOutput::~FollowedOutput()
{
    ::close(fd_);
}

ssize_t FollowedOutput::readNew(char* buffer, std::size_t size)
{
    ssize_t got;
    do {
        got = ::pread(fd_, buffer, size, offset_);
    } while (got < 0 && errno == EINTR);
    if (got > 0)
        offset_ += got;
    return got;
}

off_t FollowedOutput::written() const
{
    struct stat status;
    return ::fstat(fd_, &status) == 0 ? status.st_size : -1;
}
