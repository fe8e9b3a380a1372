#include "resolver/requirer_lists.h"

#include "common/error.h"

RequirerLists::RequirerLists(const cpkgs_t& packages_) : packages(packages_), addedAt(packages_.size(), 0) {}

std::uint32_t RequirerLists::number(Package* owner)
{
    if (providers.size() >= 0xFFFFFFFFu)
        throw internalError("RequirerLists", __LINE__);
    providers.push_back(Provider{owner, 0, 0});
    return static_cast<std::uint32_t>(providers.size() - 1);
}

void RequirerLists::add(std::uint32_t provider, std::uint32_t position)
{
    // A repeat is dropped with the others when grouped, so the walk need not
    // visit the provider's entry here.
    added.push_back(provider);
    ++addedAt[position];
}

void RequirerLists::handTo(PackageGroups& requiredBy)
{
    requiredBy.clear();
    try {
        for (const std::uint32_t provider : added)
            ++providers[provider].count;
        // One lookup per number, not per requirer: each number's entry
        // keeps its owner's group from here on.
        for (Provider& entry : providers)
            if (entry.count)
                entry.group = requiredBy.take(entry.owner, entry.count);
        requiredBy.arrange();
        std::deque<std::uint32_t>::const_iterator next = added.begin();
        for (std::size_t position = 0; position < addedAt.size(); ++position)
            for (std::uint32_t k = 0; k < addedAt[position]; ++k, ++next)
                requiredBy.place(providers[*next].group, packages[position]);
        requiredBy.settle();
    } catch (...) {
        requiredBy.clear();
        throw;
    }
    // The entries of one position lie together, so a requirer met again, through
    // the same number or another of the same owner, is a repeat within its group.
    requiredBy.dropRepeats();
    std::deque<std::uint32_t>().swap(added);
    HugeVector<std::uint32_t>().swap(addedAt);
    std::vector<Provider>().swap(providers);
}
