#ifndef BRIM_RESOLVER_REPOSITORY_STORE_H
#define BRIM_RESOLVER_REPOSITORY_STORE_H

#include <set>
#include <vector>

#include "resolver/repository.h"

// The owner of every package that has been listed in a repository or in any
// of its copies, and of the requirements that requirement resolution took out
// of their packages. Nothing leaves it before it ends: whoever still holds a
// package or an index entry for one may use it until the run ends.
//
// The sources live here too, so that a source that ends leaves the copies of
// its repository as well as the repository itself.
class Repository::PackageStore {
public:
    PackageStore() {}
    ~PackageStore();

    // A package that comes back to a list is adopted again; the repeats are
    // dropped when the store ends.
    void adopt(Package* package) { packages.push_back(package); }
    void adoptRequirement(Dependency* requirement) { requirements.push_back(requirement); }

    // Holds the resolution of requirements numbered `id` (resolution_table.h)
    // until retireBefore; raises std::bad_alloc, and releases it, when out of
    // memory.
    void holdResolution(std::uint32_t id);
    // Gives up the resolutions held before `id`, once `id` has resolved the
    // listed packages: a package that still holds one (it has left the
    // lists since) keeps its requirements' resolvers apart first.
    void retireBefore(std::uint32_t id);

    // In the order of adoption; a package may appear more than once.
    std::vector<Package*> packages;
    std::set<Source*> sources;

private:
    PackageStore(const PackageStore&) = delete;
    PackageStore& operator=(const PackageStore&) = delete;

    std::vector<Dependency*> requirements;
    std::vector<std::uint32_t> resolutions;  // held, oldest first
};

#endif
