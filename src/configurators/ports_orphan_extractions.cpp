#include "configurators/bsd_ports_configurator.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "configurators/ports_archive_steps.h"
#include "configurators/ports_dir_handle.h"

namespace {

// The names of the extraction directories in `dir`; err_opendir when it
// cannot be read.
std::vector<std::string> extractionDirectories(const std::string& dir)
{
    DirHandle handle(dir);
    handle.stream = ::opendir(dir.c_str());
    if (!handle.stream) {
        const int why = errno;
        throw error(errkind::system) << formatMessage("err_opendir", dir, systemErrorText(why));
    }
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(handle.stream)) {
        const std::string name = entry->d_name;
        if (name.compare(0, std::strlen(extractionPrefix), extractionPrefix) == 0 &&
            isDirectoryEntry(dir + "/" + name))
            names.push_back(name);
    }
    return names;
}

void removeOrphan(const std::string& path)
{
    LogRecord(1) << "Notice: remove orphaned temporary directory " << path << std::endl;
    try {
        fileops::remove_all(path);
    } catch (const std::exception& e) {
        LogRecord(0) << Messages::getMessage("err_rm_tmpdir") << path << ": " << e.what() << std::endl;
    }
}

} // namespace

void BSDPortsConfigurator::removeOrphanedExtractions()
{
    // A run killed while its new tree took the old one's place left the tree
    // in its extraction directory beside portsdir: put back first. Once the
    // old tree was moved aside, the new one there is complete.
    if (endsWith(portsdir, "/ports")) {
        std::string parent = getDirName(portsdir);
        if (parent.empty())
            parent = "/";
        if (fileops::is_directory(parent)) {
            for (const std::string& name : extractionDirectories(parent)) {
                const std::string dir = parent + "/" + name;
                if (!entryExists(portsdir) && isDirectoryEntry(dir + "/" + previousTreeName)) {
                    const std::string keep =
                        isDirectoryEntry(dir + "/ports") ? dir + "/ports" : dir + "/" + previousTreeName;
                    LogRecord(1) << "Notice: put back the ports tree " << keep << " as " << portsdir << std::endl;
                    if (::rename(keep.c_str(), portsdir.c_str()) != 0)
                        LogRecord(0) << "Warning: can't move " << keep << " to " << portsdir << ": "
                                     << std::strerror(errno) << std::endl;
                }
                removeOrphan(dir);
            }
        }
    }
    if (!fileops::exists(portsdir))
        return;
    for (const std::string& name : extractionDirectories(portsdir))
        removeOrphan(portsdir + "/" + name);
}
