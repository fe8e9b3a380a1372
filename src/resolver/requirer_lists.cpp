#include "resolver/requirer_lists.h"

#include "common/error.h"

RequirerLists::RequirerLists(const cpkgs_t& packages_) : packages(packages_) {}

std::uint32_t RequirerLists::number(Package* owner)
{
    if (owners.size() >= 0xFFFFFFFFu)
        throw internalError("RequirerLists", __LINE__);
    owners.push_back(owner);
    last.push_back(0);
    return static_cast<std::uint32_t>(owners.size() - 1);
}

void RequirerLists::add(std::uint32_t provider, std::uint32_t position)
{
    if (last[provider] == position + 1)
        return;
    last[provider] = position + 1;
    pairs.push_back(Pair{provider, position});
}

void RequirerLists::handTo(package_relation_t& relation)
{
    std::vector<cpkgs_t*> lists(owners.size(), nullptr);
    for (std::size_t provider = 0; provider < owners.size(); ++provider)
        if (last[provider])
            lists[provider] = &relation[owners[provider]];
    // The pairs of one position lie together, so a repeat through another
    // number of the same owner is the list's last entry.
    for (const Pair& pair : pairs) {
        cpkgs_t& list = *lists[pair.provider];
        Package* requirer = packages[pair.requirer];
        if (list.empty() || list.back() != requirer)
            list.push_back(requirer);
    }
    pairs.clear();
    pairs.shrink_to_fit();
    owners.clear();
    last.clear();
}
