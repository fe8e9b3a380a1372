#include "system/gone_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

bool silenceIfReaderGone(int fd)
{
    // The write end of a pipe without a reader polls as an error.
    struct pollfd entry = {fd, POLLOUT, 0};
    if (::poll(&entry, 1, 0) != 1 || !(entry.revents & POLLERR))
        return false;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return false;
    int result;
    do {
        result = ::dup2(null, fd);
    } while (result < 0 && errno == EINTR);
    ::close(null);
    return result == fd;
}
