#include "run/self_upgrade_checked_binary.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <boost/algorithm/string/predicate.hpp>

#include "common/log.h"
#include "common/md5.h"
#include "run/self_upgrade.h"
#include "system/program_output.h"

extern char** environ;

namespace SelfUpgrade {

namespace {

int openBinary(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool startsAsScript(int fd)
{
    if (fd < 0)
        return false;
    char start[2];
    ssize_t got;
    do {
        got = ::pread(fd, start, sizeof start, 0);
    } while (got < 0 && errno == EINTR);
    return got == 2 && start[0] == '#' && start[1] == '!';
}

bool setInherited(int fd, bool inherited)
{
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0)
        return false;
    return ::fcntl(fd, F_SETFD, inherited ? flags & ~FD_CLOEXEC : flags | FD_CLOEXEC) == 0;
}

} // namespace

CheckedBinary::CheckedBinary(const std::string& path)
    : path_(path), fd_(openBinary(path)), script_(startsAsScript(fd_.get()))
{
}

std::string CheckedBinary::digest() const
{
    if (!isOpen())
        return std::string();
    Md5Context context;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        const ssize_t got = ::pread(fd_.get(), buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::string();
        if (got == 0)
            break;
        context.add(buffer, static_cast<std::uint32_t>(got));
        offset += got;
    }
    char text[33];
    md5DigestText(context, text);
    return text;
}

bool CheckedBinary::matches(const std::string& expected) const
{
    if (expected.empty())
        return false;
    const std::string actual = digest();
    return !actual.empty() && boost::iequals(actual, expected);
}

std::string CheckedBinary::version() const
{
    std::string answer;
    if (isOpen()) {
        // This names the checked file in the child whatever lies at the path by
        // now: the exec opens a binary before it closes the descriptor, and a
        // script's interpreter keeps it.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
        try {
            const std::vector<std::string> lines =
                getProgramOutputIn("", {self, "--print-version-of-this-binary"}, scriptDescriptor());
            if (!lines.empty())
                answer = lines.front();
        } catch (...) {
            answer.clear();
        }
    }
    if (answer.empty()) {
        LogRecord(3) << "Warning: unable to get version from QM executable " << path_ << std::endl;
        return answer;
    }
    LogRecord(3) << "DEBUG: SelfUpgrade: version is " << answer << std::endl;
    return answer;
}

void CheckedBinary::exec(char** args) const
{
    if (!isOpen()) {
        errno = ENOENT;
        return;
    }
    // A script cannot run from a close-on-exec descriptor: its interpreter
    // would find it closed.
    if (script_ && !setInherited(fd_.get(), true))
        return;
    ::fexecve(fd_.get(), args, environ);
    const int why = errno;
    if (script_)
        setInherited(fd_.get(), false);
    errno = why;
}

std::string getBinaryVersion(const std::string& path)
{
    return CheckedBinary(path).version();
}

} // namespace SelfUpgrade
