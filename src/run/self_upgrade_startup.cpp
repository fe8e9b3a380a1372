#include <sys/stat.h>

#include "common/fileops.h"
#include "common/log.h"
#include "common/options.h"
#include "packages/version.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_cache.h"
#include "run/self_upgrade_checked_binary.h"
#include "run/self_upgrade_record.h"
#include "run/self_upgrade_restart.h"
#include "run/self_upgrade_switch_mark.h"

namespace SelfUpgrade {

void runFromCacheIfNewer()
{
    LogRecord(3) << "DEBUG: SelfUpgrade: current version QM is " << ownVersion() << std::endl;
    // Not created here: a missing cache holds nothing to run, and a run should
    // not leave a directory behind for that.
    const std::string cache = cacheDirectory + "/";
    struct stat status;
    if (::lstat(cacheDirectory.c_str(), &status) != 0) {
        LogRecord(3) << "DEBUG: SelfUpgrade: unable to get status of cache directory.\n";
        return;
    }
    std::string why;
    if (!cacheIsSafe(cacheDirectory, &why)) {
        LogRecord(2) << "DEBUG: SelfUpgrade: cache directory is unsecure, avoid to using it.\n";
        LogRecord(3) << "DEBUG: SelfUpgrade: " << cacheDirectory << ": " << why << std::endl;
        return;
    }

    const std::string cached = cache + getBinaryName();
    const std::vector<std::string>& arguments = Options::arguments();
    if (!arguments.empty() && arguments.front() == cached) {
        LogRecord(3) << "DEBUG: SelfUpgrade: already runing from cache." << std::endl;
        return;
    }
    LogRecord(3) << "DEBUG: SelfUpgrade: search cached QM binary in " << cached << std::endl;
    if (!fileops::exists(cached)) {
        LogRecord(3) << "DEBUG: SelfUpgrade: not exists, return " << std::endl;
        return;
    }
    LogRecord(3) << "DEBUG: SelfUpgrade: exists, checking md5sum for it" << std::endl;
    if (!fileops::exists(cached + ".md5sum")) {
        LogRecord(3) << "DEBUG: SelfUpgrade: md5sum file is not exists, return " << std::endl;
        return;
    }

    const std::string expected = readMd5SumFile(cached + ".md5sum");
    // Opened once: the probe and the switch run what was checked here.
    const CheckedBinary binary(cached);
    const std::string actual = binary.digest();
    if (actual.empty() || actual != expected) {
        LogRecord(2) << "SelfUpgrade: md5 missmatch, do not execute this file.\n";
        return;
    }

    const std::string version = binary.version();
    LogRecord(3) << "DEBUG: SelfUpgrade: version QM in cache is " + version << std::endl;
    if (version.empty())
        return;
    bool newer = false;
    try {
        newer = Version(ownVersion()) < Version(version);
    } catch (...) {
        LogRecord(3) << "Warning: unable to execute version from QM self-upgrade cache." << std::endl;
        return;
    }
    if (newer && startedBySwitch())
        throw secondSwitchRefused("the cached binary answers " + version);
    try {
        if (newer) {
            LogRecord(3) << "DEBUG: SelfUpgrade: in cache is more recent, switch to it" << std::endl;
            LogRecord(0) << "Doing restart of Brimcore Installer..." << std::endl;
            restartFrom(binary, savedArgumentVector());
        }
        LogRecord(3) << "DEBUG: SelfUpgrade: not execute from cache, clean it." << std::endl;
        fileops::remove(cached);
    } catch (...) {
        LogRecord(3) << "Warning: unable to execute version from QM self-upgrade cache." << std::endl;
    }
}

} // namespace SelfUpgrade
