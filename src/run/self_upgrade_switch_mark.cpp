#include "run/self_upgrade_switch_mark.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_cache.h"
#include "run/self_upgrade_record.h"

namespace SelfUpgrade {

const char* const switchMarkVariable = "BRIM_SELF_UPGRADE_SWITCHED";

namespace {

bool& switched()
{
    static bool mark = false;
    return mark;
}

// The mark's value: "binary", or "script <fd> <device> <inode>".
const char* const binaryValue = "binary";

void closeIfStill(int fd, std::uintmax_t device, std::uintmax_t inode)
{
    struct stat status;
    if (fd <= 2 || ::fstat(fd, &status) != 0)
        return;
    // Anything else at that number is not ours to close.
    if (static_cast<std::uintmax_t>(status.st_dev) == device && static_cast<std::uintmax_t>(status.st_ino) == inode)
        ::close(fd);
}

} // namespace

void setSwitchMark(int scriptDescriptor)
{
    struct stat status;
    if (scriptDescriptor < 0 || ::fstat(scriptDescriptor, &status) != 0) {
        ::setenv(switchMarkVariable, binaryValue, 1);
        return;
    }
    char value[96];
    std::snprintf(value, sizeof value, "script %d %ju %ju", scriptDescriptor,
                  static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino));
    ::setenv(switchMarkVariable, value, 1);
}

void takeSwitchMark()
{
    const char* value = std::getenv(switchMarkVariable);
    switched() = value != nullptr;
    if (value) {
        int fd = -1;
        std::uintmax_t device = 0;
        std::uintmax_t inode = 0;
        if (std::sscanf(value, "script %d %ju %ju", &fd, &device, &inode) == 3)
            closeIfStill(fd, device, inode);
    }
    ::unsetenv(switchMarkVariable);
}

bool startedBySwitch()
{
    return switched();
}

error secondSwitchRefused(const std::string& why)
{
    LogRecord(1) << "SelfUpgrade: started by a switch to a newer installer, this one (" << ownVersion()
                 << ") does not switch again: " << why << std::endl;
    // The binary switched to answered the probe wrongly: a later run, a status
    // query included, must not switch to it again.
    forgetCachedBinary();
    return error(errkind::repository) << formatMessage("err_selfupg_avail_ver_too_low", ownVersion()) << "\n"
                                      << formatMessage("err_selfupg_refused_way_on", cacheDirectory);
}

} // namespace SelfUpgrade
