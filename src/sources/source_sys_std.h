#ifndef BRIM_SOURCES_SOURCE_SYS_STD_H
#define BRIM_SOURCES_SOURCE_SYS_STD_H

#include <string>

#include "resolver/source.h"

class ComponentPackages;

// The standard products ("orvane", the panel, and "lumbrel", the site builder)
// are installed without packages: their installed version stands in a version
// file of each product. This source turns that version into installed packages
// ('s'): every package that a component of such a product names, up to the
// installed version, is added as installed.
//
// The static readers serve callers without a source too (the catalogue's
// release state through its hook, the package-manager configuration).
//
// Threads: one at a time; the version-file locations are set before any thread
// of the run starts.
class SourceSysStd : public Source {
public:
    // Where the version files are; production keeps the defaults, tests point
    // them into a temporary directory.
    struct VersionFiles {
        std::string orvane = "/usr/local/hqt/version";
        std::string lumbrel = "/opt/lumbrel/.version";
    };
    static VersionFiles& versionFiles();

    // `components` is not owned and may be null, which doGetBrief refuses.
    SourceSysStd(Repository* owner, const ComponentPackages* components);

    // Raises err_no_cm (internal) without a component tree; a broken panel
    // version file passes err_bad_prodverfile on.
    void doGetBrief() override;
    void loadFull() override {}

    // Word one, '-' and word four of the panel version file's first line; empty
    // when the file cannot be read. Fewer than four words raise
    // err_bad_prodverfile naming the file.
    static std::string readOrvaneVersion();
    // The first word of the site builder's version file; empty when the file is
    // missing, unreadable or blank.
    static std::string readLumbrelVersion();
    // The installed version of a standard product, without its release part;
    // empty when it is not installed or `productId` is no standard product.
    // `systemName` is the running system's name ("Linux", "FreeBSD"): on FreeBSD
    // a panel newer than 8.2.0 counts as not installed.
    static std::string getStdProductVersion(const std::string& productId, const std::string& systemName);

private:
    const ComponentPackages* components;
};

#endif
