#include "webui/socket_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/private_file.h"

namespace webui {

const char* const socketDirectoryTemplate = "/tmp/brim-webui-XXXXXX";

namespace {

error refused(const std::string& path, const std::string& why)
{
    error e(errkind::system_retry);
    e << "BackendProtocol: socket directory " << path << " refused: " << why;
    return e;
}

} // namespace

SocketDirectory openSocketDirectory(const std::string& wanted)
{
    SocketDirectory directory;
    if (wanted.empty()) {
        std::string name = socketDirectoryTemplate;
        if (!::mkdtemp(&name[0]))
            throw refused(socketDirectoryTemplate, systemErrorText(errno));
        directory.path = name;
        directory.made = true;
        return directory;
    }

    directory.path = wanted;
    if (::mkdir(wanted.c_str(), 0700) == 0)
        directory.made = true;
    else if (errno != EEXIST)
        throw refused(wanted, systemErrorText(errno));

    // Checked and tightened through the descriptor, so that what is checked is
    // what gets the mode.
    FdGuard fd(::open(wanted.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        const int errnum = errno;
        throw refused(wanted, errnum == ELOOP || errnum == ENOTDIR ? "not a directory of its own" : systemErrorText(errnum));
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        throw refused(wanted, systemErrorText(errno));
    if (status.st_uid != ::geteuid())
        throw refused(wanted, "owned by uid " + std::to_string(status.st_uid));
    if ((status.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        throw refused(wanted, systemErrorText(errno));
    return directory;
}

} // namespace webui
