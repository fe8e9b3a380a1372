#ifndef BRIM_RESOLVER_REPOSITORY_STORE_H
#define BRIM_RESOLVER_REPOSITORY_STORE_H

#include <set>
#include <vector>

#include "resolver/pointer_map.h"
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

    void adopt(Package* package) { packages[package] = true; }
    void adoptRequirement(Dependency* requirement) { requirements.push_back(requirement); }

    // Each package once, whatever the number of adoptions.
    PointerMap<Package*, bool> packages;
    std::set<Source*> sources;

private:
    PackageStore(const PackageStore&) = delete;
    PackageStore& operator=(const PackageStore&) = delete;

    std::vector<Dependency*> requirements;
};

#endif
