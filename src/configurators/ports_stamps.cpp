#include "configurators/ports_stamps.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/log.h"
#include "common/path_text.h"
#include "common/replace_file.h"
#include "common/temporary_name.h"
#include "configurators/bsd_ports_configurator.h"

bool stampExpired(const std::string& path, long seconds, std::time_t now)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        throw error();
    }
    // A second name could lend the stamp another file's time.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        LogRecord(2) << "Stamp " << path << " is not our own file: taken as expired" << std::endl;
        return true;
    }
    return now - st.st_mtime > seconds;
}

void replaceStamp(const std::string& path)
{
    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor(getBaseName(path));
    how.write = [](int) { return true; };
    how.mode = 0600;
    if (replaceEntry(path, how))
        throw error();
}

std::string BSDPortsConfigurator::stampPath(const std::string& name) const
{
    // Names are our own constants; a '/' would leave the stamp directory.
    if (name.empty() || name.find('/') != std::string::npos)
        throw internalError(__FILE__, __LINE__);
    return rootPath("tmp/quillmate_last_" + name);
}

bool BSDPortsConfigurator::isStampOlder(const std::string& name, long seconds) const
{
    return stampExpired(stampPath(name), seconds, std::time(nullptr));
}

void BSDPortsConfigurator::touchStamp(const std::string& name) const
{
    replaceStamp(stampPath(name));
}
