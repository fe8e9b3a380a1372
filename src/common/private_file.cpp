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
        // ENXIO: a FIFO nobody reads, or a socket.
        if (errno == ELOOP)
            why = "it is a symbolic link";
        else if (errno == ENXIO)
            why = "it is not a regular file";
        else
            why = systemErrorText(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        why = systemErrorText(errno);
        ::close(fd);
        return -1;
    }
    std::string refusal;
    if (!S_ISREG(st.st_mode))
        refusal = "it is not a regular file";
    else if (st.st_uid != geteuid())
        refusal = "it is owned by user id " + std::to_string(st.st_uid) + ", not by this user";
    else if (st.st_nlink != 1) // could be a system file planted under our name
        refusal = "it has another hard link";
    if (!refusal.empty()) {
        ::close(fd);
        why = refusal;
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
