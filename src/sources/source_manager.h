#ifndef BRIM_SOURCES_SOURCE_MANAGER_H
#define BRIM_SOURCES_SOURCE_MANAGER_H

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "common/options.h"
#include "sources/build_system_info.h"
#include "sources/source_kinds.h"

class Build;
class ComponentPackages;
class FileFetcher;
class Repository;
class Source;

// What the APT configurator writes for one build.
struct AptSourceRecord {
    std::string apt_repository;
    std::string apt_source;
    std::string os_release_name;
    // Directory of the product or add-on descriptor that lists the build.
    std::string descriptorDir;
};

// The package sources of one run (all but the installed-package reader, which
// start-up keeps apart) and the run-wide facts that the build loader gathers
// from the build descriptors. Every source registers itself with the
// repository, where the resolver finds its packages; the manager only keeps the
// sources alive and answers the package-manager configurators. The order of the
// list decides only the order of those answers.
class SourceManager {
public:
    explicit SourceManager(Repository* repository);
    SourceManager(Repository* repository, const SourceKinds& kinds);
    ~SourceManager();

    // The build's own directory, then its updates directory (when it has one
    // and updates are in use), then its thirdparty directory (when it has one).
    // The build's descriptor must be loaded.
    void addBuildSources(const FileFetcher& fetcher, const boost::shared_ptr<Build>& build);
    // Drops every update-server source of the build (an add-on switched off).
    void dropSource(const boost::weak_ptr<Build>& build);
    // `components` is not owned and must outlive the source.
    void addSysStdSource(const ComponentPackages* components);
    // One source per entry, in order; an unknown type raises a user error, and
    // the sources of the entries before it stay.
    void addAdditionalSource(const std::vector<Options::AdditionalSource>& list, const std::string& targetDir);

    // Run-wide merges over the selected builds: the ports archive with the
    // greatest date (byte-wise; a later equal date wins), the yum source with the
    // greatest minimal version (an equal version keeps the earlier source).
    void setPortsArchive(const std::string& url, const std::string& date);
    void setYumSource(const std::string& source, const std::string& minimalVersion);

    // Has the first installed-package reader that can reload (RPM or FreeBSD)
    // list the system's packages again; nothing when there is none.
    void reloadSystemPackages();

    // Answers for the configurators; an empty answer is an internal error.
    std::vector<std::string> getBuildUrls() const;
    std::vector<std::string> getUpdatesUrls() const;
    // Each path once, at its first position.
    std::vector<std::string> getPortsArchives() const;
    // One record per build, equal records included.
    std::vector<AptSourceRecord> getAptSources() const;

    // The managed sources, in the order they were added.
    const std::vector<boost::shared_ptr<Source> >& getSources() const { return sources; }

    // Read, and written through the operations above or directly, by the build
    // loader and the configurators.
    std::string yumSource;
    std::string yumMinimalVersion;
    std::unique_ptr<BuildSystemInfo> buildSystemInfo;
    std::string portsArchiveUrl;
    std::string portsArchiveDate;
    bool nativePackageManagersSupported;

private:
    SourceManager(const SourceManager&) = delete;
    SourceManager& operator=(const SourceManager&) = delete;

    std::vector<std::string> treeLocations(Package::type_t kind) const;

    Repository* repository;
    SourceKinds kinds;
    std::vector<boost::shared_ptr<Source> > sources;
};

#endif
