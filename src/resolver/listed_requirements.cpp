#include "resolver/listed_requirements.h"

#include <algorithm>
#include <typeinfo>

#include "packages/dependency_logical.h"

const std::vector<const Dependency*>* ListedRequirements::find(const cpkgs_t& list, const char* name)
{
    follow(list);
    std::unordered_map<const char*, std::vector<const Dependency*>>::const_iterator found = byName.find(name);
    return found == byName.end() ? nullptr : &found->second;
}

void ListedRequirements::follow(const cpkgs_t& list)
{
    if (list.size() < read.size() || !std::equal(read.begin(), read.end(), list.begin())) {
        read.clear();
        byName.clear();
    }
    for (std::size_t at = read.size(); at < list.size(); ++at) {
        const Package* package = list[at];
        read.push_back(list[at]);
        if (package->getType() == 's')
            continue;
        for (unsigned i = 0; const Dependency* requirement = package->getRequire(i); ++i) {
            // Only a version bound can tell two providers of a name apart.
            // Named requirements are never subclassed: the exact type is enough.
            if (typeid(*requirement) != typeid(DependencyLogical))
                continue;
            const DependencyLogical* logical = static_cast<const DependencyLogical*>(requirement);
            if (logical->hasVersion())
                byName[logical->getNameText()].push_back(requirement);
        }
    }
}
