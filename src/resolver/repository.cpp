#include "resolver/repository.h"

#include "resolver/repository_store.h"
#include "resolver/source.h"

namespace {

// Room the provides index starts with; it also holds file paths.
const std::size_t initialProvides = 262144;

} // namespace

Repository::PackageStore::~PackageStore()
{
    for (Dependency* requirement : requirements)
        delete requirement;
    for (const std::pair<Package*, bool>& entry : packages)
        delete entry.first;
}

Repository::Repository(const SystemFacts& facts_)
    : facts(facts_), providesCache(initialProvides), requiresStale(true), conflictsStale(true), obsoletesStale(true),
      namesStale(true), providesStale(true), store(std::make_shared<PackageStore>())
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
    for (const std::pair<Package*, bool>& entry : store->packages) {
        if (entry.first->getSource() == source)
            entry.first->setSource(nullptr);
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
    listed.edit()[package] = pkgList.size();
    pkgList.push_back(package);
}

void Repository::reindexListed()
{
    listed_t& positions = listed.renew();
    positions.clear();
    positions.reserve(pkgList.size());
    for (std::size_t i = 0; i < pkgList.size(); ++i)
        positions[pkgList[i]] = i;
}
