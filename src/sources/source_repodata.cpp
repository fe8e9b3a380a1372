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
    LogRecord(1) << "Use additional source: " << maskLocation(location) << std::endl;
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
    return fetcher.getFile(relativePath, "", FileKind::packageList);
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
            // Tested first: a record takes the log's lock, once per package of a long list.
            if (Log::takes(3))
                LogRecord(3) << "DEBUG: SourceRepodata (" << static_cast<const void*>(this) << "): add " << *package
                             << std::endl;
            checksums.add(package, entry.checksumType, entry.checksum);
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
            Package* package = checksums.find(list.pkgid);
            if (!package) {
                if (declined.count(list.pkgid))
                    return;
                throw error(errkind::repository)
                    << formatMessage("err_repodata_sync", index.primary.href, index.filelists.href);
            }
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
    PackageChecksums::Checksum expected;
    if (!checksums.of(package, expected))
        throw internalError(__FILE__, __LINE__);
    const std::string path = fetch(package->getFileName());
    if (path.empty())
        throw error(errkind::unavailable) << formatMessage("err_misfile", package->getFileName());
    std::ostringstream describe;
    describe << *package;
    checkFile(path, Checksum{std::string(expected.type), std::string(expected.value)}, true, describe.str());
    package->setFileName(path);
}
