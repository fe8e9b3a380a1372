#include "resolver/repository.h"

#include <algorithm>
#include <cstdint>

#include <boost/sort/spreadsort/integer_sort.hpp>

#include "packages/resolution_table.h"
#include "resolver/repository_store.h"
#include "resolver/source.h"

namespace {

// Room the provides index starts with; a rebuild sizes it to what it holds.
const std::size_t initialProvides = 1024;

} // namespace

Repository::PackageStore::~PackageStore()
{
    for (Dependency* requirement : requirements)
        Dependency::destroy(requirement);
    // By address, in linear time: a universe's store holds tens of thousands.
    boost::sort::spreadsort::integer_sort(
        packages.begin(), packages.end(),
        [](Package* package, unsigned shift) { return reinterpret_cast<std::uintptr_t>(package) >> shift; },
        [](const Package* a, const Package* b) { return a < b; });
    packages.erase(std::unique(packages.begin(), packages.end()), packages.end());
    for (Package* package : packages)
        delete package;
    for (std::uint32_t id : resolutions)
        ResolutionTable::release(id);
}

void Repository::PackageStore::holdResolution(std::uint32_t id)
{
    try {
        resolutions.push_back(id);
    } catch (...) {
        ResolutionTable::release(id);
        throw;
    }
}

void Repository::PackageStore::retireBefore(std::uint32_t id)
{
    while (resolutions.front() != id) {
        const std::uint32_t old = resolutions.front();
        // Besides this store's hold: packages that left the lists.
        if (ResolutionTable::holders(old) > 1) {
            for (Package* package : packages) {
                if (package->getResolution() != old)
                    continue;
                for (unsigned j = 0; Dependency* requirement = package->getRequire(j); ++j)
                    requirement->keepResolversApart();
                package->useResolution(0);
            }
        }
        resolutions.erase(resolutions.begin());
        ResolutionTable::release(old);
    }
}

Repository::Repository(const SystemFacts& facts_)
    : facts(facts_), providesCache(initialProvides), requiresStale(true), conflictsStale(true), obsoletesStale(true),
      namesStale(true), providesStale(true), listedStale(false), store(std::make_shared<PackageStore>())
{
}

Repository::Repository(const Repository& other) = default;
Repository& Repository::operator=(const Repository& other) = default;
Repository::~Repository() = default;

const std::set<Source*>& Repository::getSources() const
{
    return store->sources;
}

void Repository::registerSource(Source* source)
{
    store->sources.insert(source);
}

void Repository::unregisterSource(Source* source)
{
    store->sources.erase(source);
}

void Repository::forgetSource(Source* source)
{
    for (Package* package : store->packages) {
        if (package->getSource() == source)
            package->setSource(nullptr);
    }
}

void Repository::markAllStale()
{
    requiresStale = true;
    conflictsStale = true;
    obsoletesStale = true;
    namesStale = true;
    providesStale = true;
}

void Repository::appendListed(Package* package)
{
    store->adopt(package);
    if (!listedStale)
        listed.edit()[package] = pkgList.get().size();
    pkgList.edit().push_back(package);
}

void Repository::reindexListed()
{
    listed_t& positions = listed.renew();
    positions.clear();
    const cpkgs_t& packages = pkgList.get();
    positions.reserve(packages.size());
    for (std::size_t i = 0; i < packages.size(); ++i)
        positions[packages[i]] = i;
    listedStale = false;
}

void Repository::freshPositions()
{
    if (listedStale)
        reindexListed();
}
