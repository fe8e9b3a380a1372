#include "resolver/repository.h"

#include "resolver/repository_store.h"
#include "resolver/source.h"

namespace {

// Room the indexes start with; the provides index also holds file paths.
const std::size_t initialNames = 100;
const std::size_t initialProvides = 262144;

} // namespace

Repository::PackageStore::~PackageStore()
{
    for (Dependency* requirement : requirements)
        delete requirement;
    for (Package* package : packages)
        delete package;
}

std::size_t Repository::NameHash::operator()(const char* name) const
{
    std::uint64_t h = 0;
    for (const unsigned char* b = reinterpret_cast<const unsigned char*>(name); *b; ++b)
        h = 5 * h + *b;
    return static_cast<std::size_t>(h);
}

Repository::Repository(const SystemFacts& facts_)
    : facts(facts_), providesCache(initialProvides), requiresStale(true), conflictsStale(true), obsoletesStale(true),
      namesStale(true), providesStale(true), store(std::make_shared<PackageStore>())
{
    namesCache.reserve(initialNames);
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
    listed[package] = pkgList.size();
    pkgList.push_back(package);
}

void Repository::reindexListed()
{
    listed.clear();
    for (std::size_t i = 0; i < pkgList.size(); ++i)
        listed[pkgList[i]] = i;
}
