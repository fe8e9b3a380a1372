#include "common/private_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string systemErrorText(int errnum)
{
    char buf[256];
    // GNU strerror_r returns the text, which need not be in buf.
    return strerror_r(errnum, buf, sizeof buf);
}

int openPrivateFile(const std::string& path, int flags, mode_t mode, std::string& why)
{
    // Truncation waits for the checks: the entry may be somebody else's file.
    const bool truncate = (flags & O_TRUNC) != 0;
    int fd;
    do {
        fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = systemErrorText(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        why = systemErrorText(errno);
        ::close(fd);
        return -1;
    }
    // A second hard link could be a system file planted under our name.
    if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || st.st_nlink != 1) {
        ::close(fd);
        why = "not a regular file owned by the current user";
        errno = EPERM;
        return -1;
    }
    // O_NONBLOCK only kept a planted FIFO from blocking the open.
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0)
        fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (truncate && ftruncate(fd, 0) != 0) {
        why = systemErrorText(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}
