#ifndef BRIM_RESOLVER_LISTED_REQUIREMENTS_H
#define BRIM_RESOLVER_LISTED_REQUIREMENTS_H

#include <unordered_map>
#include <vector>

#include "packages/package.h"

class Dependency;

// The versioned requirements on a name that the packages of a list state
// (installed packages left out: theirs count as met), by the interned name.
// The list is followed as it grows; when what was read of it changed (a
// restart put the start list back, a caller emptied it) the index starts over.
//
// A trial resolver's list starts as its parent's list with one more package:
// its index may lean on the parent's for that common part, which the parent
// must neither change nor destroy while the trial runs.
//
// Refers to requirements it does not own; the packages' lifetime bounds it.
// Not thread-safe.
class ListedRequirements {
public:
    // Appends to `found` the requirements on `name` of the packages of `list`.
    void find(const cpkgs_t& list, const char* name, std::vector<const Dependency*>& found);

    // Leans on what `base` has read of `list`, the base's own list now.
    void inherit(ListedRequirements& base, const cpkgs_t& list);

private:
    void follow(const cpkgs_t& list);
    // Whether the packages this index (and its base) read begin `list`.
    bool isPrefixOf(const cpkgs_t& list) const;

    const ListedRequirements* base = nullptr;
    std::size_t baseSize = 0;  // the packages of the list the base stands for
    cpkgs_t read;              // the part of the list indexed here, after those
    std::unordered_map<const char*, std::vector<const Dependency*>> byName;
};

#endif
