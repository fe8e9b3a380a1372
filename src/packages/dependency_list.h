#ifndef BRIM_PACKAGES_DEPENDENCY_LIST_H
#define BRIM_PACKAGES_DEPENDENCY_LIST_H

#include <cstdint>

class Dependency;

// A read-only look at one of a package's four dependency lists (package.h):
// the package keeps owning the entries, and the view is good only until the
// next change to any of the package's lists, which may move them.
struct DependencyList {
    Dependency* const* entries;
    std::uint32_t count;

    Dependency* const* begin() const { return entries; }
    Dependency* const* end() const { return entries + count; }
    std::uint32_t size() const { return count; }
};

#endif
