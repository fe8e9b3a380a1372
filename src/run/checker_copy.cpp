#include "run/checker_copy.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/private_file.h"

namespace {

error copyFailed(const std::string& path, int why)
{
    return error(errkind::system) << "Cannot copy the checker file " << path << ": " << systemErrorText(why);
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

CheckerCopy::CheckerCopy(const std::string& parent)
{
    std::string pattern = parent;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "brim-checker.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the directory with mode 0700 whatever the umask adds.
    if (!::mkdtemp(buffer.data())) {
        const int why = errno;
        throw error(errkind::system) << "Cannot create a private directory in " << parent << ": "
                                     << systemErrorText(why);
    }
    directory_ = buffer.data();
}

CheckerCopy::~CheckerCopy()
{
    try {
        fileops::remove_all(directory_);
    } catch (...) {
        LogRecord(1) << "Cannot remove the directory " + directory_ << std::endl;
    }
}

std::string CheckerCopy::add(const std::string& source, const std::string& name)
{
    const std::string target = directory_ + "/" + name;
    FdGuard in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        throw copyFailed(source, errno);
    // The directory is ours alone: a new file, never one already there.
    FdGuard out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (out.get() < 0)
        throw copyFailed(target, errno);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw copyFailed(source, errno);
        if (got == 0)
            break;
        if (!writeAll(out.get(), buffer, static_cast<std::size_t>(got)))
            throw copyFailed(target, errno);
    }
    // The umask may have taken bits away at creation.
    if (::fchmod(out.get(), 0700) != 0)
        throw copyFailed(target, errno);
    return target;
}
