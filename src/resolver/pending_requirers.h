#ifndef BRIM_RESOLVER_PENDING_REQUIRERS_H
#define BRIM_RESOLVER_PENDING_REQUIRERS_H

#include <cstdint>
#include <memory>

#include "packages/package.h"
#include "resolver/package_groups.h"

// The packages that require each provider, as one resolution of requirements
// found them, gathered only when the relation is first asked for: a
// resolution whose result is only read through the resolvers does without,
// and gathering cost it as much as its own lookups. The resolution keeps the
// matches of every expression (requirement_resolution.h), so walking the
// listed packages again gives what the resolution's walk would have.
//
// Holds the resolution (resolution_table.h) and the listed order as it was,
// shared with the repository until that changes it; copies of a repository may
// share one. Holds package pointers it does not own. Not thread-safe.
class PendingRequirers {
public:
    // `packages` in the listed order that the resolution numbered
    // `resolution` walked; they must not change.
    PendingRequirers(std::shared_ptr<const cpkgs_t> packages, std::uint32_t resolution);
    ~PendingRequirers();

    // Builds `requiredBy`: each owner's requirers in listed order, each once.
    void handTo(PackageGroups& requiredBy) const;

private:
    PendingRequirers(const PendingRequirers&) = delete;
    PendingRequirers& operator=(const PendingRequirers&) = delete;

    const std::shared_ptr<const cpkgs_t> packages;
    const std::uint32_t resolution;
};

#endif
