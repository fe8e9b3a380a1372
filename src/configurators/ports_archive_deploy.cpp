#include "configurators/bsd_ports_configurator.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <boost/filesystem.hpp>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "common/path_text.h"
#include "common/replace_file.h"
#include "common/temporary_name.h"
#include "configurators/ports_archive_steps.h"
#include "configurators/ports_private_directory.h"
#include "progress/progress.h"
#include "sources/source_manager.h"
#include "system/download_bound.h"
#include "system/downloader.h"
#include "system/exclusive_file.h"
#include "system/file_fetcher.h"

namespace {

const char* const dateMark = "QM_EXTRACTED_PORTS_DATE";
const char* const recordFile = "LAST_PRODUCT_PORTS_URLS_FILE";
const char* const productStamp = "deployProductPorts";

void reportStep(const char* id)
{
    const std::string text = Messages::getMessage(id);
    Progress().step(id, text);
    LogRecord(0) << text << std::endl;
}

// A private directory that is removed with what it holds when it goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& path_) : path(path_) {}
    ~ScratchDirectory()
    {
        if (path.empty())
            return;
        try {
            fileops::remove_all(path);
        } catch (...) {
            LogRecord(1) << "Warning: can't remove " << path << std::endl;
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string path;
};

// The snapshot at `url` downloaded into `directory`; returns the local file.
std::string downloadSnapshot(const std::string& url, const std::string& directory)
{
    const std::string::size_type slash = url.rfind('/');
    const std::string base = slash == std::string::npos ? std::string() : url.substr(0, slash);
    const std::string name = slash == std::string::npos ? std::string() : url.substr(slash + 1);
    if (base.empty() || name.empty() || name == "." || name == "..")
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none)
            << Messages::getMessage("err_bad_ports_url");
    LogRecord(0) << Messages::getMessage("download_file") << maskLocation(url) << ": ";
    const std::string local = directory + "/" + name;
    ExclusiveFile target(local);
    const std::uint64_t bound = transfer::sizeBound(FileKind::package, 0);
    std::unique_ptr<Downloader> downloader = Downloader::create(target, name, bound);
    downloader->addSourceUrl(base);
    downloader->enableProgress();
    downloader->download();
    target.close();
    return local;
}

// Renames with the system call itself: a failure must leave both names as
// they were, and tell why.
void moveEntry(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        const int why = errno;
        throw error(errkind::system) << "Can't move " << from << " to " << to << ": " << std::strerror(why);
    }
}

std::string makePrivateDirectory(const std::string& parent)
{
    return makePortsPrivateDirectory(parent, "quillmate_ports_snapshot_");
}

bool onOtherDevice(const std::string& path, const std::string& parent)
{
    struct stat own, above;
    return ::lstat(path.c_str(), &own) == 0 && ::stat(parent.c_str(), &above) == 0 && own.st_dev != above.st_dev;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<double>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
}

// Counts what a tree holds, to tell the operator how much was replaced.
std::uintmax_t countEntries(const std::string& path)
{
    boost::system::error_code ec;
    std::uintmax_t count = 0;
    for (boost::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

} // namespace

void replacePortsTree(const std::string& archive, const std::string& portsdir)
{
    const std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    LogRecord(2) << "Ports dir is " << portsdir << ", exract ports archive to it directly" << std::endl;
    checkPortsArchive(archive);
    std::string parent = getDirName(portsdir);
    if (parent.empty())
        parent = "/";
    // A mount point cannot be moved aside: refuse before anything changes.
    if (onOtherDevice(portsdir, parent))
        throw error(errkind::system) << "Can't replace " << portsdir << ": it is a mount point";

    // The new tree is unpacked beside the old one and takes its place only
    // once it is complete; what else the archive holds goes with the directory.
    ScratchDirectory scratch(makeExtractionDirectory(parent));
    untarPorts(archive, scratch.path);
    const double untarTime = secondsSince(t0);
    const std::string fresh = scratch.path + "/ports";
    if (!isDirectoryEntry(fresh))
        throw error(errkind::broken_data) << formatMessage("err_unpack_noports", archive);
    if (!fileops::is_file(fresh + "/Makefile"))
        throw error(errkind::broken_data) << formatMessage("err_ports_makefile", portsdir);

    const bool hadTree = entryExists(portsdir);
    const std::uintmax_t replaced = hadTree ? countEntries(portsdir) : 0;
    const std::string previous = scratch.path + "/" + previousTreeName;
    if (hadTree) {
        fileops::remove_all(previous);
        moveEntry(portsdir, previous);
    }
    try {
        moveEntry(fresh, portsdir);
    } catch (...) {
        if (hadTree)
            moveEntry(previous, portsdir);
        throw;
    }
    const double movedTime = secondsSince(t0);
    LogRecord(3) << "Extracting of " << archive << " takes " << untarTime << " sec.\n"
                 << "Replacing of " << portsdir << " takes " << movedTime - untarTime << " sec. (" << replaced
                 << " files replaced)\n"
                 << movedTime << " sec. total." << std::endl;
}

void BSDPortsConfigurator::deploySystemPorts(const std::string& location)
{
    if (location.empty())
        return;
    try {
        ScratchDirectory download("");
        std::string archive = location;
        if (location[0] != '/') {
            // Never a fixed name in a directory others may write to.
            download.path = makePrivateDirectory(rootPath("tmp"));
            archive = downloadSnapshot(location, download.path);
        }
        LogRecord(3) << "Extract system ports archive from file " << archive << std::endl;
        reportStep("deploying_sysports");

        if (endsWith(portsdir, "/ports"))
            replacePortsTree(archive, portsdir);
        else
            extractPortsTarball(archive, system_ports_tmpdir);

        if (location == system_ports_archive) {
            const std::string updating = portsdir + "/UPDATING";
            std::ofstream out(updating.c_str(), std::ios::app);
            if (out)
                out << "\n" << dateMark << ": " << source_manager->portsArchiveDate << "\n";
            if (!out.flush())
                throw error(errkind::system) << "Can't write to " << updating;
        }
    } catch (error& e) {
        e.nextPart(errkind::system) << Messages::getMessage("err_sysports_install");
        throw;
    }
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
}

void BSDPortsConfigurator::deployProductPorts()
{
    // Extracted in every configure: the later steps look for this run's
    // extraction directories (templates, the make include file).
    const std::vector<std::string> locations = source_manager->getPortsArchives();
    reportStep("deploying_prodports");
    std::string record;
    for (const std::string& location : locations) {
        deployProductArchive(location, true);
        record += location;
    }

    // In the working directory, maybe one others can write to: replaced whole.
    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor(recordFile);
    how.write = [&record](int fd) { return writeAllTo(fd, record); };
    how.mode = 0644;
    if (const std::optional<ReplaceFailure> failed = replaceEntry(std::string("./") + recordFile, how))
        throw fileWriteError(FileStep::use, recordFile, failed->errnum);
    touchStamp(productStamp);
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
}

void BSDPortsConfigurator::deployProductArchive(const std::string& location, bool fetchAgain)
{
    std::string local;
    if (!fetchAgain) {
        const std::map<std::string, std::string>::const_iterator known = downloaded_archives.find(location);
        if (known != downloaded_archives.end())
            local = known->second;
    }
    if (local.empty()) {
        local = fetcher.getFile(location, "", FileKind::package);
        downloaded_archives[location] = local;
    }
    extracted_product.push_back(std::string());
    try {
        extractPortsTarball(local, extracted_product.back());
    } catch (error& e) {
        e.nextPart(errkind::system) << Messages::getMessage("err_prodports_install");
        throw;
    }
}
