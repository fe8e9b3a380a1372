#ifndef BRIM_RESOLVER_NAMES_INDEX_H
#define BRIM_RESOLVER_NAMES_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/huge_page_allocator.h"
#include "packages/package.h"

// The packages of one name, in the order of the package list: a view into a
// NamesIndex, valid until the index is rebuilt or destroyed.
struct PackageRange {
    Package* const* first;
    Package* const* last;

    Package* const* begin() const { return first; }
    Package* const* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    bool empty() const { return first == last; }
    Package* operator[](std::size_t i) const { return first[i]; }
    // A copy, for callers that change the list while they walk it.
    operator cpkgs_t() const { return cpkgs_t(first, last); }
};

bool operator==(const PackageRange& range, const cpkgs_t& packages);

// The listed packages by interned name, built in one go from the list: one
// array of all packages grouped by name, and an open-addressing table from
// the name's address to its group. A universe has tens of thousands of names,
// most with one package: a list per name cost each a heap block and a map
// entry.
//
// Holds pointers it does not own. Not thread-safe; copies are deep.
// Allocation failure raises std::bad_alloc and leaves the index empty.
class NamesIndex {
public:
    NamesIndex() = default;

    // Replaces the contents with `packages`, grouped by getName().
    void build(const cpkgs_t& packages);
    // The packages named `name` (interned); empty when none.
    PackageRange find(const char* name) const;
    // The same entries, for a caller that replaces a package in place.
    Package** findToReplace(const char* name, std::size_t& count);
    // Distinct names.
    std::size_t size() const { return names; }

private:
    struct Slot {
        const char* name;  // null in a free slot
        std::uint32_t first;  // into packages
        std::uint32_t count;
    };

    std::size_t slotOf(const char* name) const;

    HugeVector<Slot> slots;  // a power of two of them, at most three quarters taken
    std::vector<Package*> packages;
    std::size_t names = 0;
    unsigned shift = 64;
};

#endif
