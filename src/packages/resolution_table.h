#ifndef BRIM_PACKAGES_RESOLUTION_TABLE_H
#define BRIM_PACKAGES_RESOLUTION_TABLE_H

#include <cstdint>
#include <memory>

#include "packages/resolver_list.h"

class Dependency;

// What a resolution of requirements (the repository's) answers for each
// requirement it resolved. A universe has hundreds of thousands of
// requirements but far fewer distinct expressions: the resolution keeps the
// provides of each expression once, and a requirement it resolved asks it
// through its owner (package.h) rather than holding a list of its own.
class ResolverSource {
public:
    virtual ~ResolverSource() {}
    // The resolvers of a requirement this resolution resolved.
    virtual ResolverList resolversOf(const Dependency* requirement) const = 0;
};

// Process-wide numbers for the resolutions that packages refer to, each
// counting its holders: the packages it resolved, and whoever made it. The
// last release frees it. Number 0 stands for none and is ignored by acquire
// and release.
//
// Never destroyed, like the pools, so packages may be freed at exit in any
// order. No lock: one thread at a time resolves, as one thread at a time makes
// and frees packages.
namespace ResolutionTable {

// Numbers `source` with one hold, the caller's. Raises std::bad_alloc (and
// frees the source) when out of memory.
std::uint32_t add(std::unique_ptr<ResolverSource> source);
void acquire(std::uint32_t id);
void release(std::uint32_t id) noexcept;
// Null for 0 and for a number that is free.
const ResolverSource* get(std::uint32_t id);
// Holders of a numbered resolution; 0 for a free number.
std::uint32_t holders(std::uint32_t id);

} // namespace ResolutionTable

#endif
