#include <sys/stat.h>

#include <boost/algorithm/string/predicate.hpp>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/md5.h"
#include "common/messages.h"
#include "common/source_url.h"
#include "packages/version.h"
#include "run/self_upgrade.h"
#include "run/self_upgrade_cache.h"
#include "run/self_upgrade_checked_binary.h"
#include "run/self_upgrade_md5sum_file.h"
#include "run/self_upgrade_record.h"
#include "system/file_fetcher.h"

namespace SelfUpgrade {

namespace {

// The directory of the installer binaries beside the catalogue, with a final
// '/' so that the fetcher takes it as a directory even when it does not exist.
std::string binaryLocation(const std::string& source, const std::string& binaryDirectory)
{
    const std::string::size_type slash = source.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : source.substr(0, slash);
    std::string location =
        SourceUrl(directory + "/" + (binaryDirectory.empty() ? "Brimcore_Installer" : binaryDirectory)).text();
    if (location.empty() || location[location.size() - 1] != '/')
        location += '/';
    return location;
}

// Moves a fetched binary to the name the restart uses. A local source hands
// back the operator's own file, which stays where it is: it is copied.
void placeBinary(const std::string& fetched, const std::string& local, bool localSource)
{
    if (boost::iequals(fetched, local))
        return;
    if (localSource) {
        fileops::copy_file(fetched, local);
        return;
    }
    if (fileops::exists(local))
        fileops::remove(local);
    fileops::rename(fetched, local);
}

void checkVersion(const CheckedBinary& binary, const std::string& required)
{
    const std::string available = binary.version();
    if (Version(available) < Version(required))
        throw error(error::e_repository, error::r_none, error::s_stable, error::su_need)
            << formatMessage("err_selfupg_avail_ver_too_low", available);
    LogRecord(3) << "DEBUG: SelfUpgrade: just downloaded version is satisfy requires from product's config\n";
}

} // namespace

void download(const std::string& source)
{
    LogRecord(0) << "Getting new version of Brimcore Installer...\n";
    RequiredInstaller& record = requiredInstaller();
    try {
        const std::string cache = getCacheDir();
        requireSafeCache(cache);
        const std::string location = binaryLocation(source, record.binaryDirectory);
        FileFetcher fetcher(location, cache);
        const std::string name = record.binaryName.empty() ? getBinaryName() : record.binaryName;

        if (record.md5.empty())
            record.md5 = readMd5SumFile(fetcher.getFile(name + ".md5sum", "", FileKind::descriptor));

        const std::string local = cache + getBinaryName();
        if (!(fileops::exists(local) && md5File(local) == record.md5)) {
            const std::string fetched = fetcher.getFile(name, record.md5, FileKind::package);
            placeBinary(fetched, local, isAbsolutePath(location));
            writeMd5SumFile(local + ".md5sum", record.md5);
        }

        if (::chmod(local.c_str(), 0500) != 0)
            throw error(error::e_system, error::r_again, error::s_stable, error::su_need)
                << "Unable to change permissions on fresh Brimcore Installer file.";

        // What is probed is what was checked: the same descriptor.
        const CheckedBinary binary(local);
        if (!binary.matches(record.md5))
            throw error(error::e_repository, error::r_none, error::s_stable, error::su_need)
                << formatMessage("err_mk5check", local);
        if (!record.version.empty())
            checkVersion(binary, record.version);
    } catch (error& e) {
        e.nextPart(error::e_repository, error::r_none, error::s_stable, error::su_need)
            << formatMessage("err_unable_to_satisfy_version", record.version);
        throw;
    }
    LogRecord(0) << "Getting done, Brimcore Installer is ready to restart.\n";
}

} // namespace SelfUpgrade
