#include "common/home_dir.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include "common/fileops.h"
#include "common/log.h"
#include "common/private_file.h"

namespace {

std::string& cachedHome()
{
    static std::string home;
    return home;
}

char homeBuffer[4096];

} // namespace

std::string get_home_dir()
{
    std::string& cache = cachedHome();
    if (!cache.empty())
        return cache;

    const uid_t uid = geteuid();
    LogRecord(3) << "DEBUG: get_home_dir: myUID=" << uid << std::endl;
    errno = 0;
    const struct passwd* own = getpwuid(uid);
    LogRecord(3) << "DEBUG: get_home_dir: myPWD=" << static_cast<const void*>(own) << std::endl;
    if (!own)
        LogRecord(3) << "DEBUG: get_home_dir: Can't get getpwuid: " << systemErrorText(errno) << std::endl;

    const char* result = nullptr;
    setpwent();
    for (;;) {
        const struct passwd* entry = getpwent();
        LogRecord(3) << "DEBUG: get_home_dir: passwdLine=" << static_cast<const void*>(entry) << std::endl;
        if (!entry)
            break;
        if (entry->pw_uid == uid) {
            LogRecord(3) << "DEBUG: get_home_dir: passwdLine not NULL, get value " << entry->pw_dir << std::endl;
            std::strncpy(homeBuffer, entry->pw_dir, sizeof homeBuffer - 1);
            result = homeBuffer;
            break;
        }
    }
    if (!result) {
        if (fileops::exists("/root")) {
            LogRecord(3) << "DEBUG: get_home_dir: passwdLine is NULL, return /root" << std::endl;
            result = "/root";
        } else {
            LogRecord(3) << "DEBUG: get_home_dir: passwdLine is NULL, return /" << std::endl;
            result = "/";
        }
    }
    endpwent();
    LogRecord(3) << "DEBUG: get_home_dir: return " << result << std::endl;
    cache = result;
    return cache;
}
