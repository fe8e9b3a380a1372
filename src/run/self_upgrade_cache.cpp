#include "run/self_upgrade_cache.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "run/self_upgrade.h"

namespace SelfUpgrade {

std::string cacheDirectory = "/var/cache/brimcore_installer";

std::string getCacheDir()
{
    if (!fileops::exists(cacheDirectory)) {
        // Nobody but root may ever see or change what root will run.
        const mode_t saved = ::umask(077);
        try {
            fileops::create_directory(cacheDirectory);
        } catch (...) {
            ::umask(saved);
            throw;
        }
        ::umask(saved);
    }
    return cacheDirectory + "/";
}

bool cacheIsSafe(const std::string& directory, std::string* why)
{
    std::string path = directory;
    // lstat of "dir/" would follow a link named dir.
    while (path.size() > 1 && path[path.size() - 1] == '/')
        path.erase(path.size() - 1);
    struct stat status;
    std::string reason;
    if (::lstat(path.c_str(), &status) != 0)
        reason = systemErrorText(errno);
    else if (S_ISLNK(status.st_mode))
        reason = "it is a symbolic link";
    else if (!S_ISDIR(status.st_mode))
        reason = "it is not a directory";
    else if (status.st_uid != ::geteuid())
        reason = "it belongs to another user";
    else if ((status.st_mode & 022) != 0)
        reason = "other users can write to it";
    if (why)
        *why = reason;
    return reason.empty();
}

void requireSafeCache(const std::string& directory)
{
    std::string why;
    if (!cacheIsSafe(directory, &why))
        throw error(error::e_system, error::r_none, error::s_stable, error::su_need)
            << formatMessage("err_selfupg_cache_unsafe", directory, why);
}

void forgetCachedBinary()
{
    std::string why;
    if (!cacheIsSafe(cacheDirectory, &why)) {
        LogRecord(1) << "SelfUpgrade: the cache " << cacheDirectory << " is left as it is: " << why << std::endl;
        return;
    }
    const std::string cached = cacheDirectory + "/" + getBinaryName();
    for (const std::string& path : {cached, cached + ".md5sum"}) {
        try {
            if (!fileops::exists(path))
                continue;
            fileops::remove(path);
            LogRecord(1) << "SelfUpgrade: removed " << path << " from the cache" << std::endl;
        } catch (const std::exception& e) {
            LogRecord(1) << "SelfUpgrade: unable to remove " << path << ": " << e.what() << std::endl;
        } catch (const error& e) {
            LogRecord(1) << "SelfUpgrade: unable to remove " << path << ": " << e.getText();
        }
    }
}

} // namespace SelfUpgrade
