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
// Refers to requirements it does not own; the packages' lifetime bounds it.
// Not thread-safe.
class ListedRequirements {
public:
    // The requirements on `name` of the packages of `list`; null for none.
    const std::vector<const Dependency*>* find(const cpkgs_t& list, const char* name);

private:
    void follow(const cpkgs_t& list);

    cpkgs_t read;  // the part of the list indexed so far
    std::unordered_map<const char*, std::vector<const Dependency*>> byName;
};

#endif
