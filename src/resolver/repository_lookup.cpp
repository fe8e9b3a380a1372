#include "resolver/repository.h"

#include <algorithm>
#include <cstring>

#include "common/huge_page_allocator.h"
#include "common/log.h"
#include "common/string_pool.h"
#include "packages/version_order.h"
#include "progress/cancellation.h"

void Repository::updateNamesCache()
{
    LogRecord(2) << " (update package names cache) ";
    namesCache.renew().build(
        pkgList.get().size(), [this](std::size_t i) { return pkgList.get()[i]->getName(); },
        [this](std::size_t i) { return pkgList.get()[i]; });
    namesStale = false;
}

void Repository::updateProvidesCache()
{
    LogRecord(2) << "Regenerate packages provides cache." << std::endl;
    // A copy that shares the index keeps the old one.
    ProvidesIndex& provides = providesCache.renew(providesCache.get().bucketCount());
    provides.clear();
    // Fresh only once complete: a stop request in between leaves it stale.
    providesStale = true;
    // Gathered first: the index takes them in one go, sized once rather than
    // grown step by step through millions of files.
    HugeVector<Dependency*> all;
    // A Debian universe lists about one and a half provides a package.
    all.reserve(2 * pkgList.get().size());
    for (Package* package : pkgList.get()) {
        cancellation::checkPoint();
        for (unsigned i = 0; Dependency* provide = package->getProvide(i); ++i)
            all.push_back(provide);
    }
    provides.insert(all.data(), all.size());
    providesStale = false;
}

PackageRange Repository::findByName(const char* name)
{
    if (namesStale)
        updateNamesCache();
    return namesCache.get().find(name);
}

Package* Repository::findNewest(const std::string& name)
{
    return findBest(name, Package::Predicate());
}

Package* Repository::findBest(const std::string& name, const Package::Predicate& predicate)
{
    Package* best = nullptr;
    for (Package* package : findByName(StringPool::intern(name.c_str()))) {
        if (!predicate(package))
            continue;
        // Among equal versions the first one met stays.
        if (!best || package->getVersion() > best->getVersion())
            best = package;
    }
    return best;
}

Package* Repository::findInstalled(const char* name)
{
    cpkgs_t installed;
    for (Package* package : findByName(name)) {
        if (package->getType() == 's')
            installed.push_back(package);
    }
    if (installed.empty())
        return nullptr;
    if (installed.size() > 1) {
        std::sort(installed.begin(), installed.end(), [](const Package* a, const Package* b) {
            return VersionLess()(a->getVersion(), b->getVersion());
        });
    }
    return installed.back();
}

Package* Repository::find(const char* name, const Version& version, const char* arch)
{
    for (Package* package : findByName(name)) {
        if (package->getVersion() == version && std::strcmp(package->getArch(), arch) == 0)
            return package;
    }
    return nullptr;
}

Repository::ProvidesRange Repository::findProviders(const Dependency* dependency)
{
    if (providesStale)
        updateProvidesCache();
    const ProvidesIndex& provides = providesCache.get();
    return ProvidesRange{provides.find(dependency), provides.end()};
}
