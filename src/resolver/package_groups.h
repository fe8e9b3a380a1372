#ifndef BRIM_RESOLVER_PACKAGE_GROUPS_H
#define BRIM_RESOLVER_PACKAGE_GROUPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/huge_page_allocator.h"
#include "packages/package.h"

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
// The map is a table of 4-byte slots (open addressing, linear probing, a power
// of two of them, at most three quarters full), each the group's number and 8
// bits of its key's hash; the keys and the groups' places are arrays by
// group number. A probe reads a key only when the hash bits agree.
//
// Holds pointers it does not own. Not thread-safe; copies are deep.
// Allocation failure raises std::bad_alloc and leaves it empty; a 2^24th
// group raises the internal error.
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
            reserve(count);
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
    void place(std::uint32_t group, Package* package) { packages[firsts[group]++] = package; }
    void settle();

    // Keeps one of each run of equal packages within a group.
    void dropRepeats();

    // The group of `key`; empty when none.
    PackageRange find(const void* key) const;
    // The same entries, for a caller that replaces a package in place.
    Package** findToReplace(const void* key, std::size_t& count);
    // Groups.
    std::size_t size() const { return keys.size(); }
    void clear();

private:
    static const std::uint32_t groupBits = 24;
    static const std::uint32_t groupMask = (1u << groupBits) - 1;

    static std::uint64_t hashOf(const void* key)
    {
        // Fibonacci hashing: the top bits of the product spread aligned addresses.
        return reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull;
    }
    // Low hash bits, which the slot's place (the top bits) does not tell,
    // in the bits above the group.
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash) & ~groupMask; }
    // The slot of `key`, or the free slot where it would go.
    std::size_t probe(const void* key, std::uint64_t hash) const;
    // Room for `count` keys without growth.
    void reserve(std::size_t count);

    HugeVector<std::uint32_t> slots;  // the tag and the group + 1; 0 when free
    unsigned shift = 64;
    // By group, numbered in the order of their first entry.
    std::vector<const void*> keys;
    // By group: while taking, its count; from arrange on its first place in
    // packages (between arrange and settle, the next entry's place), with
    // the number of entries after the last.
    std::vector<std::uint32_t> firsts;
    HugeVector<Package*> packages;
    std::size_t entries = 0;  // taken so far
};

#endif
