#include "microupdates/target_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"

int openTargetDirectory(const std::string& path)
{
    FdGuard dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::string walked;
    std::string::size_type start = 0;
    while (dir.get() >= 0 && start < path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".")
            continue;
        walked += "/" + component;
        int next = ::openat(dir.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            const int why = errno;
            struct stat st;
            if (::fstatat(dir.get(), component.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
                errno = why;
                return -1;
            }
            if (st.st_uid != 0 && st.st_uid != ::geteuid())
                throw error(errkind::system) << "The directory " + walked +
                                                    " on the way to a patched file is a symbolic link of another "
                                                    "user; it is not followed.";
            next = ::openat(dir.get(), component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (next < 0)
            return -1;
        dir.reset(next);
    }
    return dir.release();
}
