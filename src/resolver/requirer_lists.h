#ifndef BRIM_RESOLVER_REQUIRER_LISTS_H
#define BRIM_RESOLVER_REQUIRER_LISTS_H

#include <cstdint>
#include <deque>
#include <vector>

#include "common/huge_page_allocator.h"
#include "packages/package.h"
#include "resolver/package_groups.h"

// The packages that require each provider, gathered while a resolution of
// requirements walks the listed packages in order, and grouped by provider at
// the end: a list per provider grown one push at a time, each write landing
// in another list, and a map lookup per provider cost the walk more than its
// own lookups.
//
// Providers are numbered by the caller's first need, with no lookup: one
// owner may get several numbers (one per provide and expression), and its
// requirers are joined when grouped.
//
// Holds pointers it does not own: the listed packages must not change while
// it lives. Not thread-safe.
class RequirerLists {
public:
    // `packages` in their listed order.
    explicit RequirerLists(const cpkgs_t& packages);

    // A new number for a provide of `owner`.
    std::uint32_t number(Package* owner);
    // The package listed at `position` requires the provider numbered
    // `provider`. Positions never decrease from one call to the next.
    void add(std::uint32_t provider, std::uint32_t position);
    // Builds `requiredBy`: each owner's requirers in listed order, each once.
    // Empties this object.
    void handTo(PackageGroups& requiredBy);

private:
    const cpkgs_t& packages;
    struct Provider {
        Package* owner;
        std::uint32_t group;  // the owner's group in the relation, once grouped
        std::uint32_t count;  // requirers, counted when grouped; repeats too
    };

    std::vector<Provider> providers;  // by number
    // The providers added, in order; the position of each is implied by
    // the number added at each position, so the largest list of a resolution
    // costs 4 bytes an entry.
    std::deque<std::uint32_t> added;
    HugeVector<std::uint32_t> addedAt;  // by position
};

#endif
