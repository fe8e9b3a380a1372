#include "common/own_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"
#include "common/private_file.h"

namespace {

std::string tooBig()
{
    return "it is larger than " + std::to_string(maxOwnFileSize) + " bytes";
}

// Why the open file is not one to trust, or "" when it is.
std::string refusal(const struct stat& st)
{
    if (!S_ISREG(st.st_mode))
        return "it is not a regular file";
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return "it is owned by user id " + std::to_string(st.st_uid) + ", neither this user nor root";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "it is writable by group or others";
    if (st.st_size > static_cast<off_t>(maxOwnFileSize))
        return tooBig();
    return std::string();
}

OwnFileRead refuse(const std::string& path, const std::string& reason, std::string& why)
{
    why = reason;
    LogRecord(0) << "Warning: " << path << " is ignored: " << reason << "\n";
    return OwnFileRead::refused;
}

} // namespace

OwnFileRead readOwnFile(const std::string& path, std::string& content, std::string& why)
{
    content.clear();
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ELOOP)
            return refuse(path, "it is a symbolic link", why);
        if (errno == ENXIO) // a socket
            return refuse(path, "it is not a regular file", why);
        why = systemErrorText(errno);
        return OwnFileRead::failed;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        why = systemErrorText(errno);
        ::close(fd);
        return OwnFileRead::failed;
    }
    const std::string reason = refusal(st);
    if (!reason.empty()) {
        ::close(fd);
        return refuse(path, reason, why);
    }

    // The file may grow after the check; one byte past the cap tells.
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = systemErrorText(errno);
            ::close(fd);
            content.clear();
            return OwnFileRead::failed;
        }
        if (n == 0)
            break;
        content.append(buf, static_cast<std::size_t>(n));
        if (content.size() > maxOwnFileSize) {
            ::close(fd);
            content.clear();
            return refuse(path, tooBig(), why);
        }
    }
    ::close(fd);
    return OwnFileRead::ok;
}
