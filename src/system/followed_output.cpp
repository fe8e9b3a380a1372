#include "system/followed_output.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"

namespace {

// A file in memory, so a full or read-only file system under `directory`
// cannot fail the tool's writes; -1 with errno set where the kernel has none.
int openInMemory()
{
    const int fd = ::memfd_create("brim-tool-output", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_APPEND) != 0 || ::fchmod(fd, 0600) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return -1;
    }
    return fd;
}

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

FollowedOutput::FollowedOutput(const std::string& directory) : fd_(openInMemory()), offset_(0)
{
    if (fd_ < 0)
        fd_ = openUnnamed(directory);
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
    if (got > 0) {
        // What was read is given back; where the file system cannot, it stays.
        (void)::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, offset_, got);
        offset_ += got;
    }
    return got;
}

off_t FollowedOutput::written() const
{
    struct stat status;
    return ::fstat(fd_, &status) == 0 ? status.st_size : -1;
}
