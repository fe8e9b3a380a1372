#ifndef BRIM_RESOLVER_PACKAGE_GROUPS_H
#define BRIM_RESOLVER_PACKAGE_GROUPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/huge_page_allocator.h"
#include "packages/package.h"
#include "resolver/pointer_map.h"

// Packages of one group, in the order they were given: a view into a
// PackageGroups, valid until it is rebuilt or destroyed.
struct PackageRange {
    Package* const* first;
    Package* const* last;

    Package* const* begin() const { return first; }
    Package* const* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    bool empty() const { return first == last; }
    Package* operator[](std::size_t i) const { return first[i]; }
    // A copy, for callers that change the repository while they walk it.
    operator cpkgs_t() const { return cpkgs_t(first, last); }
};

bool operator==(const PackageRange& range, const cpkgs_t& packages);

// Packages grouped by a key address (an interned name, an owning package),
// built in one go: one array of every entry, group after group, and a map
// from the key to its group. The repository's indexes
// have tens of thousands of groups, most of one or two packages: a list per
// group cost each a heap block and a map entry.
//
// Holds pointers it does not own. Not thread-safe; copies are deep.
// Allocation failure raises std::bad_alloc and leaves it empty.
class PackageGroups {
public:
    // Replaces the contents: for i from 0 to count - 1, `packageAt(i)` joins
    // the group of `keyAt(i)` (never null). Groups keep the order of their
    // entries.
    template <class KeyAt, class PackageAt>
    void build(std::size_t count, KeyAt keyAt, PackageAt packageAt)
    {
        clear();
        try {
            // At most a key an entry: sized once rather than rehashed at
            // every doubling.
            groups.reserve(count);
            HugeVector<std::uint32_t> groupOf(count);
            for (std::size_t i = 0; i < count; ++i)
                groupOf[i] = take(keyAt(i));
            arrange();
            for (std::size_t i = 0; i < count; ++i)
                place(groupOf[i], packageAt(i));
            settle();
        } catch (...) {
            clear();
            throw;
        }
    }

    // The same in steps, for a caller that keeps each entry's group itself:
    // after clear, take() each entry's key, then arrange(), then place() each
    // entry in the same order, then settle(). On a failure in between, clear.
    //
    // Counts `count` entries of `key`: its group's number, new groups in order.
    std::uint32_t take(const void* key, std::uint32_t count = 1);
    // Places the groups one after another.
    void arrange();
    void place(std::uint32_t group, Package* package) { packages[groups.valueAt(group).first++] = package; }
    void settle();

    // Keeps one of each run of equal packages within a group.
    void dropRepeats();

    // The group of `key`; empty when none.
    PackageRange find(const void* key) const;
    // The same entries, for a caller that replaces a package in place.
    Package** findToReplace(const void* key, std::size_t& count);
    // Groups.
    std::size_t size() const { return groups.size(); }
    void clear();

private:
    struct Group {
        std::uint32_t first;  // into packages; between arrange and settle, the next entry's place
        std::uint32_t count;
    };

    // By key, numbered in the order of their first entry; the map keeps them
    // in that order.
    PointerMap<const void*, Group> groups;
    HugeVector<Package*> packages;
    std::size_t entries = 0;  // taken so far
};

#endif
