#include "microupdates/target_directory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/directory_walk.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"

int openTargetDirectory(const std::string& path)
{
    const FdGuard root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0)
        return -1;
    DirectoryWalk how;
    how.followLink = [](const struct stat& link, const std::string& walked) {
        if (link.st_uid != 0 && link.st_uid != ::geteuid())
            throw error(errkind::system) << "The directory /" + walked +
                                                " on the way to a patched file is a symbolic link of another "
                                                "user; it is not followed.";
        return true;
    };
    WalkFailure failure;
    return walkDirectoryAt(root.get(), path, how, failure);
}
