#include "packages/dependency.h"

#include <unordered_map>
#include <vector>

#include "packages/package.h"
#include "packages/resolution_table.h"

namespace {

// The lists of requirements that keep their resolvers themselves: those made
// by the resolver's own rules, and those whose owner left the resolution that
// resolved them. Few beside the universe's; process-wide and never
// destroyed, like the pools, so expressions may be freed at exit in any
// order. No lock, as with the pools.
typedef std::unordered_map<const Dependency*, std::vector<Dependency*>> OwnLists;

OwnLists& ownLists()
{
    static OwnLists* lists = new OwnLists;
    return *lists;
}

} // namespace

ResolverList Dependency::getResolvers() const
{
    if (listed) {
        const std::vector<Dependency*>& list = ownLists().find(this)->second;
        return ResolverList(list.data(), list.size(), sizeof(Dependency*));
    }
    if (fromResolution) {
        if (const ResolverSource* source = ResolutionTable::get(getOwner()->getResolution()))
            return source->resolversOf(this);
    }
    return ResolverList();
}

std::vector<Dependency*>& Dependency::ownList()
{
    if (listed)
        return ownLists().find(this)->second;
    std::vector<Dependency*> kept;
    for (Dependency* resolver : getResolvers())
        kept.push_back(resolver);
    std::vector<Dependency*>& list = ownLists()[this];
    list.swap(kept);
    listed = 1;
    fromResolution = 0;
    return list;
}

void Dependency::addResolver(Dependency* resolver)
{
    std::vector<Dependency*>& list = ownList();
    try {
        list.push_back(resolver);
    } catch (...) {
        if (list.empty())
            clearResolvers();
        throw;
    }
}

void Dependency::removeResolver(unsigned index)
{
    if (!getResolvers().at(index))
        return;
    std::vector<Dependency*>& list = ownList();
    list.erase(list.begin() + index);
    if (list.empty())
        clearResolvers();
}

void Dependency::clearResolvers()
{
    if (listed)
        ownLists().erase(this);
    listed = 0;
    fromResolution = 0;
}

void Dependency::keepResolversApart()
{
    if (!fromResolution)
        return;
    if (getResolvers().empty())
        fromResolution = 0;
    else
        ownList();
}
