#include "resolver/requirer_lists.h"

#include <utility>

#include "common/error.h"
#include "common/pool_link.h"

RequirerLists::RequirerLists(std::shared_ptr<const cpkgs_t> packages_)
    : packages(std::move(packages_)), addedAt(packages->size(), 0)
{
}

std::uint32_t RequirerLists::number(Package* owner)
{
    if (owners.size() >= 0xFFFFFFFFu)
        throw internalError("RequirerLists", __LINE__);
    if (!anchor)
        anchor = owner;
    const std::int32_t link = PoolLink::make(anchor, owner);
    owners.push_back(link);
    return static_cast<std::uint32_t>(owners.size() - 1);
}

void RequirerLists::add(std::uint32_t provider, std::uint32_t position)
{
    // A repeat is dropped with the others when grouped, so the walk need not
    // visit the provider's entry here.
    added.push_back(provider);
    ++addedAt[position];
}

void RequirerLists::handTo(PackageGroups& requiredBy) const
{
    requiredBy.clear();
    try {
        // Requirers of each number, repeats too; then its owner's group.
        HugeVector<std::uint32_t> groupOf(owners.size(), 0);
        for (const std::uint32_t provider : added)
            ++groupOf[provider];
        // One lookup per number, not per requirer.
        for (std::size_t provider = 0; provider < owners.size(); ++provider)
            if (groupOf[provider])
                groupOf[provider] = requiredBy.take(PoolLink::follow(anchor, owners[provider]), groupOf[provider]);
        requiredBy.arrange();
        Added::const_iterator next = added.begin();
        for (std::size_t position = 0; position < addedAt.size(); ++position)
            for (std::uint32_t k = 0; k < addedAt[position]; ++k, ++next)
                requiredBy.place(groupOf[*next], (*packages)[position]);
        requiredBy.settle();
    } catch (...) {
        requiredBy.clear();
        throw;
    }
    // The entries of one position lie together, so a requirer met again, through
    // the same number or another of the same owner, is a repeat within its group.
    requiredBy.dropRepeats();
}
