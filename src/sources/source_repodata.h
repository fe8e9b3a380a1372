#ifndef BRIM_SOURCES_SOURCE_REPODATA_H
#define BRIM_SOURCES_SOURCE_REPODATA_H

#include <set>
#include <string>

#include "resolver/source.h"
#include "sources/package_checksums.h"
#include "sources/repodata_index.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

class Package;

// An additional repository in repodata layout ("repodata/repomd.xml" and the
// primary list and file list it names), local or on a server. The brief load
// adds one package ('u') per primary entry, the full load the files of the
// file list as file provides; package files are fetched on request, always,
// local directories included (isRemote is true).
//
// Every file is fetched through the source's own fetcher, so names that lead
// outside the repository are refused there. The two metadata files are checked
// against the index's checksums and each downloaded package against the
// primary list's; a file that fails is removed when it was a downloaded copy
// (a local repository's own files are never touched) and the error
// (class repository) names both sums. The metadata files are read as streams,
// decompressed in-process, and never held whole.
//
// The packages belong to the repository; the source only refers to them.
// One thread at a time, as every source.
class SourceRepodata : public Source {
public:
    // Fetches and reads the index at once: a missing or malformed index fails
    // the construction (fetch errors, the XML layer's errors). `system` is the
    // running system, for the epoch rule.
    SourceRepodata(Repository* owner, const std::string& location, const std::string& user,
                   const std::string& password, const std::string& targetDir, const Opsys& system = Opsys());
    ~SourceRepodata() override;

    // Fetches the package's file, checks its checksum and makes the file name
    // the local path.
    void downloadPackage(Package* package) override;
    bool isRemote() const override { return true; }
    void doGetBrief() override;
    void loadFull() override;

    const std::string& primaryLocation() const { return index.primary.href; }
    const std::string& fileListLocation() const { return index.filelists.href; }

private:
    struct Checksum {
        std::string type;
        std::string value;
    };

    // The repository as its errors name it, without its password.
    std::string repositoryName() const;
    // The fetcher's getFile without an MD5, removing a partial download on failure.
    std::string fetch(const std::string& relativePath);
    // The local path of a metadata file, its checksum checked.
    std::string fetchMetadata(const RepodataIndex::Entry& entry);
    // Throws (and removes a downloaded copy) when the file at `path` does not
    // have `expected`; `describe` names the file in the error.
    void checkFile(const std::string& path, const Checksum& expected, bool isPackage, const std::string& describe);

    FileFetcher fetcher;
    RepodataIndex index;
    // The primary list's checksum of each package, which the file list repeats
    // as its "pkgid".
    PackageChecksums checksums;
    // Checksums of entries that the repository declined (ignore patterns):
    // their file-list entries are skipped.
    std::set<std::string> declined;
    Opsys system;
};

#endif
