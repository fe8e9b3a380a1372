#include "sources/source_repodata.h"

#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "common/string_pool.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "sources/repodata_checksum.h"
#include "sources/repodata_filelists.h"
#include "sources/repodata_primary.h"

namespace {

// The metadata is decompressed whenever its name says gzip, wherever in the name.
bool compressedName(const std::string& path)
{
    return path.find(".gz") != std::string::npos;
}

} // namespace

SourceRepodata::SourceRepodata(Repository* owner, const std::string& location, const std::string& user,
                               const std::string& password, const std::string& targetDir, const Opsys& system_)
    : Source(owner), fetcher(SourceUrl(location).text(), targetDir), system(system_)
{
    LogRecord(1) << "Use additional source: " << maskUrlCredentials(location) << std::endl;
    LogRecord(3) << "DEBUG: new SourceRepodata: " << static_cast<const void*>(this) << ", target_dir=" << targetDir
                 << std::endl;
    fetcher.user = user;
    fetcher.password = password;
    index = RepodataIndex::read(fetch("repodata/repomd.xml"));
}

SourceRepodata::~SourceRepodata() {}

std::string SourceRepodata::repositoryName() const
{
    return maskUrlCredentials(fetcher.sourceUrls.front());
}

std::string SourceRepodata::fetch(const std::string& relativePath)
{
    // The fetcher leaves nothing behind when a download fails.
    return fetcher.getFile(relativePath, "");
}

void SourceRepodata::checkFile(const std::string& path, const Checksum& expected, bool isPackage,
                               const std::string& describe)
{
    const bool downloaded = !isAbsolutePath(fetcher.mainSourceUrl);
    if (!knownChecksumType(expected.type)) {
        if (downloaded)
            ::unlink(path.c_str());
        throw error(errkind::repository)
            << formatMessage("err_repodata_checksum_type", repositoryName(), describe, expected.type);
    }
    const std::string found = fileChecksum(path, expected.type);
    if (sameChecksum(found, expected.value))
        return;
    LogRecord(2) << "SourceRepodata: checksum mismatch of " << path << std::endl;
    if (downloaded)
        ::unlink(path.c_str());
    throw error(errkind::repository) << formatMessage(isPackage ? "err_repodata_pkg_checksum"
                                                                : "err_repodata_checksum",
                                                      describe, repositoryName(), expected.type, expected.value,
                                                      found);
}

std::string SourceRepodata::fetchMetadata(const RepodataIndex::Entry& entry)
{
    const std::string path = fetch(entry.href);
    if (path.empty())
        throw error(errkind::unavailable) << formatMessage("err_misfile", entry.href);
    checkFile(path, Checksum{entry.checksumType, entry.checksum}, false, entry.href);
    return path;
}

void SourceRepodata::doGetBrief()
{
    const std::string path = fetchMetadata(index.primary);
    const bool compressed = compressedName(path);
    readRepodataPrimary(
        path, compressed, system, repositoryName(),
        [this](RepodataPrimaryEntry& entry) {
            Package* package = entry.package.release();
            if (!getOwner()->addPackage(package, this)) {
                // Declined by the repository's ignore patterns: not ours to keep.
                declined.insert(entry.checksum);
                delete package;
                return;
            }
            LogRecord(3) << "DEBUG: SourceRepodata (" << static_cast<const void*>(this) << "): add " << *package
                         << std::endl;
            byChecksum[entry.checksum] = package;
            packageChecksums[package] = Checksum{entry.checksumType, entry.checksum};
        },
        [&](error& e) {
            if (compressed)
                e.nextPart(errkind::system) << formatMessage("err_ungzip_repodata_primary", path);
        });
}

void SourceRepodata::loadFull()
{
    const std::string path = fetchMetadata(index.filelists);
    const bool compressed = compressedName(path);
    readRepodataFileLists(
        path, compressed,
        [this](const RepodataFileList& list) {
            std::map<std::string, Package*>::const_iterator found = byChecksum.find(list.pkgid);
            if (found == byChecksum.end()) {
                if (declined.count(list.pkgid))
                    return;
                throw error(errkind::repository)
                    << formatMessage("err_repodata_sync", index.primary.href, index.filelists.href);
            }
            Package* package = found->second;
            if (package->getSource() != this)
                throw error(errkind::inconsistent)
                    << "pkgid " << list.pkgid << " comes not from this source!"
                    << " (this " << static_cast<const void*>(this) << " pkgfromsource "
                    << static_cast<const void*>(package->getSource());
            if (StringPool::intern(list.name.c_str()) != package->getName())
                throw error(errkind::repository)
                    << formatMessage("err_repodata_sync2", index.primary.href, index.filelists.href);
            for (const RepodataFileList::File& file : list.files)
                package->addProvide(new DependencyFile(file.path, file.mode, std::string(), package));
        },
        [&](error& e) {
            if (compressed)
                e.nextPart(errkind::repository) << formatMessage("err_ungzip_repodata_filelist", path);
        });
}

void SourceRepodata::downloadPackage(Package* package)
{
    LogRecord(3) << "SourceRepodata: download " << package->getFileName() << std::endl;
    std::map<const Package*, Checksum>::const_iterator expected = packageChecksums.find(package);
    if (expected == packageChecksums.end())
        throw internalError(__FILE__, __LINE__);
    const std::string path = fetch(package->getFileName());
    if (path.empty())
        throw error(errkind::unavailable) << formatMessage("err_misfile", package->getFileName());
    std::ostringstream describe;
    describe << *package;
    checkFile(path, expected->second, true, describe.str());
    package->setFileName(path);
}
