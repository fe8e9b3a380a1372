#ifndef BRIM_RESOLVER_REQUIRER_LISTS_H
#define BRIM_RESOLVER_REQUIRER_LISTS_H

#include <cstdint>
#include <memory>
#include <vector>

#include <boost/container/deque.hpp>
#include <boost/container/options.hpp>

#include "common/huge_page_allocator.h"
#include "packages/package.h"
#include "resolver/package_groups.h"

// The packages that require each provider, gathered while a walk over the
// listed packages in order reads what a resolution of requirements found
// (pending_requirers.h), and grouped by provider on demand: a list per
// provider grown one push at a time, each write landing in another list, and
// a map lookup per provider cost the walk more than its own lookups.
//
// Providers are numbered by the caller's first need, with no lookup: one
// owner may get several numbers (one per provide and expression), and its
// requirers are joined when grouped.
//
// Keeps the listed order as it was, shared with the repository until that
// changes it (copy_on_write.h), so the grouping may wait until the relation is
// first asked for, whatever the list has become by then; copies of a
// repository may share one. Holds package pointers it does not own. Not
// thread-safe.
class RequirerLists {
public:
    // `packages` in their listed order; they must not change.
    explicit RequirerLists(std::shared_ptr<const cpkgs_t> packages);

    // Room for `count` numbers without growth: a universe's resolution
    // numbers tens of thousands, and the copies of growth would touch twice
    // the memory.
    void reserve(std::size_t count) { owners.reserve(count); }
    // A new number for a provide of `owner`.
    std::uint32_t number(Package* owner);
    // The package listed at `position` requires the provider numbered
    // `provider`. Positions never decrease from one call to the next.
    void add(std::uint32_t provider, std::uint32_t position);
    // Builds `requiredBy`: each owner's requirers in listed order, each once.
    void handTo(PackageGroups& requiredBy) const;

private:
    const std::shared_ptr<const cpkgs_t> packages;
    // By provider number, as links from the first (pool_link.h): half a
    // pointer each, for tens of thousands.
    std::vector<std::int32_t> owners;
    const Package* anchor = nullptr;
    // The providers added, in order; the position of each is implied by
    // the number added at each position, so the largest list of a resolution
    // costs 4 bytes an entry. A universe adds hundreds of thousands: in
    // blocks whose pages are mapped in one call (huge_page_allocator.h) rather
    // than a small block and a fault at a time.
    typedef boost::container::deque<std::uint32_t, HugePageAllocator<std::uint32_t>,
                                    boost::container::deque_options_t<boost::container::block_bytes<64 * 1024>>>
        Added;
    Added added;
    HugeVector<std::uint32_t> addedAt;  // by position
};

#endif
