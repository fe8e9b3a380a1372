#include "sources/source_manager.h"

#include <algorithm>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/secret_mask.h"
#include "packages/version.h"
#include "resolver/repository.h"
#include "sources/build_tree_source.h"

namespace {

// The directory name of an additional source's metadata: the location with
// every character but letters, digits, '-' and '_' turned into '_'.
// A password inside the location never becomes part of a directory name.
std::string directoryNameOf(const std::string& location)
{
    std::string name = maskUrlCredentials(location);
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_';
        if (!kept)
            c = '_';
    }
    return name;
}

const BuildTreeSource* asTree(const boost::shared_ptr<Source>& source)
{
    return dynamic_cast<const BuildTreeSource*>(source.get());
}

} // namespace

SourceManager::SourceManager(Repository* repository) : SourceManager(repository, SourceKinds::standard()) {}

SourceManager::SourceManager(Repository* repository, const SourceKinds& kinds)
    : buildSystemInfo(new BuildSystemInfo), nativePackageManagersSupported(false), repository(repository),
      kinds(kinds)
{
}

SourceManager::~SourceManager() {}

void SourceManager::addBuildSources(const FileFetcher& fetcher, const boost::shared_ptr<Build>& build)
{
    if (!build || !build->_inf)
        throw internalError("SourceManager", __LINE__);
    const BuildInfFile& descriptor = *build->_inf;

    sources.push_back(kinds.buildTree(repository, fetcher, build));
    if (!descriptor._updates_dir.empty() && Options::instance().useOrvaneUpdates)
        sources.push_back(kinds.buildSection(repository, fetcher, build, 'u'));
    if (!descriptor._thirdparty_dir.empty())
        sources.push_back(kinds.buildSection(repository, fetcher, build, 't'));
}

void SourceManager::dropSource(const boost::weak_ptr<Build>& build)
{
    const boost::shared_ptr<Build> wanted = build.lock();
    for (std::vector<boost::shared_ptr<Source> >::iterator it = sources.begin(); it != sources.end();) {
        const BuildTreeSource* tree = asTree(*it);
        if (tree && tree->treeBuild() == wanted) {
            LogRecord(3) << "DEBUG: drop " << **it << std::endl;
            it = sources.erase(it);
        } else {
            ++it;
        }
    }
}

void SourceManager::addSysStdSource(const ComponentPackages* components)
{
    sources.push_back(kinds.standardProducts(repository, components));
}

void SourceManager::addAdditionalSource(const std::vector<Options::AdditionalSource>& list,
                                        const std::string& targetDir)
{
    for (const Options::AdditionalSource& entry : list) {
        if (entry.type == "repodata" || entry.type == "repomd") {
            const std::string metadataDir = targetDir + "/" + directoryNameOf(entry.url);
            sources.push_back(kinds.repodata(repository, entry.url, entry.user, entry.password, metadataDir));
        } else if (entry.type == "directory") {
            sources.push_back(kinds.directory(repository, entry.url));
        } else {
            LogRecord(1) << "Incorrect additional source type: " << entry.type << std::endl;
            error e(errkind::user);
            e << Messages::getMessage("err_malfrm_src");
            throw e;
        }
    }
}

void SourceManager::setPortsArchive(const std::string& url, const std::string& date)
{
    // std::string compares bytes as unsigned values, a prefix before the longer text.
    if (!portsArchiveDate.empty() && portsArchiveDate > date)
        return;
    portsArchiveUrl = url;
    portsArchiveDate = date;
}

void SourceManager::setYumSource(const std::string& source, const std::string& minimalVersion)
{
    if (source.empty())
        return;
    const Version offered(minimalVersion);
    const Version current(yumMinimalVersion.empty() ? std::string("0.0.0") : yumMinimalVersion);
    if (!(offered > current))
        return;
    yumMinimalVersion = minimalVersion;
    yumSource = source;
    nativePackageManagersSupported = true;
}

void SourceManager::reloadSystemPackages()
{
    for (Source* source : repository->getSources()) {
        if (kinds.reloadInstalled(*source))
            return;
    }
}

std::vector<std::string> SourceManager::treeLocations(Package::type_t kind) const
{
    std::vector<std::string> locations;
    for (const boost::shared_ptr<Source>& source : sources) {
        const BuildTreeSource* tree = asTree(source);
        if (tree && tree->treeKind() == kind)
            locations.push_back(tree->location());
    }
    return locations;
}

std::vector<std::string> SourceManager::getBuildUrls() const
{
    const std::vector<std::string> locations = treeLocations('b');
    if (locations.empty())
        throw internalError("SourceManager", 129);
    return locations;
}

std::vector<std::string> SourceManager::getUpdatesUrls() const
{
    const std::vector<std::string> locations = treeLocations('u');
    if (locations.empty())
        throw internalError("SourceManager", 145);
    return locations;
}

std::vector<std::string> SourceManager::getPortsArchives() const
{
    std::vector<std::string> archives;
    for (const boost::shared_ptr<Source>& source : sources) {
        const BuildTreeSource* tree = asTree(source);
        if (!tree || tree->treeKind() != 'b')
            continue;
        for (const std::string& path : tree->portsArchives()) {
            if (std::find(archives.begin(), archives.end(), path) == archives.end())
                archives.push_back(path);
        }
    }
    if (archives.empty())
        throw internalError("SourceManager", 171);
    return archives;
}

std::vector<AptSourceRecord> SourceManager::getAptSources() const
{
    std::vector<AptSourceRecord> records;
    for (const boost::shared_ptr<Source>& source : sources) {
        const BuildTreeSource* tree = asTree(source);
        if (!tree || tree->treeKind() != 'b')
            continue;
        const boost::shared_ptr<Build> build = tree->treeBuild();
        AptSourceRecord record;
        record.apt_repository = build->_inf->_apt_repository;
        record.apt_source = build->_inf->_apt_source;
        record.os_release_name = build->_inf->_os_release_name;
        record.descriptorDir = build->_product_dir;
        records.push_back(record);
    }
    if (records.empty())
        throw internalError("SourceManager", 198);
    return records;
}
