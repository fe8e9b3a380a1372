#include "resolver/listed_requirements.h"

#include <algorithm>

#include "packages/dependency_logical.h"

void ListedRequirements::find(const cpkgs_t& list, const char* name, std::vector<const Dependency*>& found)
{
    follow(list);
    for (const ListedRequirements* index = this; index; index = index->base) {
        std::unordered_map<const char*, std::vector<const Dependency*>>::const_iterator at = index->byName.find(name);
        if (at != index->byName.end())
            found.insert(found.end(), at->second.begin(), at->second.end());
    }
}

void ListedRequirements::inherit(ListedRequirements& parent, const cpkgs_t& list)
{
    parent.follow(list);
    base = &parent;
    baseSize = list.size();
    read.clear();
    byName.clear();
}

bool ListedRequirements::isPrefixOf(const cpkgs_t& list) const
{
    if (list.size() < baseSize + read.size() ||
        !std::equal(read.begin(), read.end(), list.begin() + static_cast<std::ptrdiff_t>(baseSize)))
        return false;
    return !base || base->isPrefixOf(list);
}

void ListedRequirements::follow(const cpkgs_t& list)
{
    // The base stands for the first packages of the list only while they are
    // still the ones it read.
    if (base && !base->isPrefixOf(list)) {
        base = nullptr;
        baseSize = 0;
        read.clear();
        byName.clear();
    }
    if (!isPrefixOf(list)) {
        read.clear();
        byName.clear();
    }
    for (std::size_t at = baseSize + read.size(); at < list.size(); ++at) {
        const Package* package = list[at];
        read.push_back(list[at]);
        if (package->getType() == 's')
            continue;
        for (unsigned i = 0; const Dependency* requirement = package->getRequire(i); ++i) {
            // Only a version bound can tell two providers of a name apart.
            const DependencyLogical* logical = DependencyLogical::cast(requirement);
            if (logical && logical->hasVersion())
                byName[logical->getNameText()].push_back(requirement);
        }
    }
}
