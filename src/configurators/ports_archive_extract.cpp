#include "configurators/bsd_ports_configurator.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "configurators/ports_archive_steps.h"
#include "configurators/ports_dir_handle.h"
#include "configurators/ports_private_directory.h"
#include "common/shell_path.h"
#include "system/popen_reader.h"
#include "system/run_command.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
}

void openDir(DirHandle& dir)
{
    dir.stream = ::opendir(dir.path.c_str());
    if (!dir.stream) {
        const int why = errno;
        throw error(errkind::system) << formatMessage("err_opendir", dir.path, systemErrorText(why));
    }
}

// `from` takes the place of `to`, whatever stood there.
void replaceWith(const std::string& from, const std::string& to)
{
    fileops::remove_all(to);
    fileops::rename(from, to);
}

// Top-level files and whole ports replace their namesakes; the category
// directories are kept, as they may hold further ports.
void mergeTree(const std::string& extracted, const std::string& portsdir)
{
    DirHandle top(extracted);
    openDir(top);
    while (struct dirent* entry = ::readdir(top.stream)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string from = extracted + "/" + name;
        const std::string to = portsdir + "/" + name;
        if (!isDirectoryEntry(from)) {
            replaceWith(from, to);
            continue;
        }
        fileops::create_directory(to);
        DirHandle category(from);
        openDir(category);
        while (struct dirent* port = ::readdir(category.stream)) {
            const std::string portName = port->d_name;
            if (portName == "." || portName == "..")
                continue;
            replaceWith(from + "/" + portName, to + "/" + portName);
        }
    }
}

} // namespace

bool isDirectoryEntry(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool entryExists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void checkPortsArchive(const std::string& archive)
{
    if (!fileops::is_file(archive))
        throw error(errkind::system_retry) << formatMessage("err_no_portbal", archive);
    if (fileops::file_size(archive) == 0)
        throw error(errkind::system) << formatMessage("err_empty_portbal", archive);
}

std::string makeExtractionDirectory(const std::string& parent)
{
    return makePortsPrivateDirectory(parent, extractionPrefix);
}

void untarPorts(const std::string& archive, const std::string& directory)
{
    try {
        const std::string command = "exec tar xzf " + shellPath(archive) + " -C " + shellPath(directory);
        runCommand(command.c_str(), false, true, nullptr);
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_unpack_ports", archive);
        throw;
    }
}

void BSDPortsConfigurator::extractPortsTarball(const std::string& archive, std::string& directory)
{
    const std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    checkPortsArchive(archive);
    fileops::create_directory(portsdir);
    directory = makeExtractionDirectory(portsdir);
    untarPorts(archive, directory);
    const double untarTime = secondsSince(t0);

    std::string extracted;
    try {
        extracted = getCommandOutputNonEmpty(
            "exec find " + shellPath(directory) + " -maxdepth 2 -name ports -type d", "");
    } catch (const error& e) {
        LogRecord(2) << "Can't find ports directory in extracted archive: " << e.getText();
        throw error(errkind::broken_data) << formatMessage("err_unpack_noports", archive);
    }
    mergeTree(extracted, portsdir);
    const double totalTime = secondsSince(t0);
    if (!hasPortsTree())
        throw error(errkind::broken_data) << formatMessage("err_ports_makefile", portsdir);

    LogRecord(3) << "Extracting of " << archive << " takes " << untarTime << " sec.\n"
                 << "Moving extracted dirs to " << portsdir << " takes " << totalTime - untarTime << " sec.\n"
                 << "Total time of extracting and moving is " << totalTime << " sec." << std::endl;
}
