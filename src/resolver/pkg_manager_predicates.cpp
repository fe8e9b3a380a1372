// Package predicates of the indirect checks and of the choice among resolvers.
#include <algorithm>
#include <string>

#include "packages/dependency.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

namespace {

// i386 to i686: one family, each runs the others' packages.
bool isX86(const std::string& arch)
{
    return arch.size() == 4 && arch[0] == 'i' && arch[2] == '8' && arch[3] == '6';
}

} // namespace

bool PkgManager::isCompatibleArch(const std::string& a, const std::string& b)
{
    return a == b || (isX86(a) && isX86(b));
}

bool PkgManager::dependsOnlyOn(Package* newer, Package* obsoleted)
{
    if (!newer->requiresPackage(obsoleted))
        return false;
    for (unsigned i = 0; Dependency* requirement = newer->getRequire(i); ++i) {
        for (Dependency* resolver : requirement->getResolvers()) {
            const Package* owner = resolver->getOwner();
            if (owner->getName() != obsoleted->getName() || !(owner->getVersion() == obsoleted->getVersion()) ||
                owner->getArch() != obsoleted->getArch())
                return false;
        }
    }
    return true;
}

cpkgs_t PkgManager::conflictingEitherWay(Package* package)
{
    cpkgs_t clashing = repository->getConflicts(package);
    const cpkgs_t& conflictedBy = repository->getConflictedBy(package);
    clashing.insert(clashing.end(), conflictedBy.begin(), conflictedBy.end());
    return clashing;
}

bool PkgManager::conflictsWithSystemOrNecessary(Package* package)
{
    // From the package's side: its conflicts are few, the list and the
    // installed packages many. What the indexes hold is in the repository.
    for (Package* other : conflictingEitherWay(package)) {
        if (other->getType() == 's' || std::find(necessary->begin(), necessary->end(), other) != necessary->end())
            return true;
    }
    return false;
}

unsigned PkgManager::countMissingDependencies(Package* package)
{
    unsigned missing = 0;
    for (unsigned i = 0; Dependency* requirement = package->getRequire(i); ++i) {
        bool met = false;
        for (Dependency* resolver : requirement->getResolvers()) {
            const Package* owner = resolver->getOwner();
            if (owner->getType() == 's' || std::find(necessary->begin(), necessary->end(), owner) != necessary->end()) {
                met = true;
                break;
            }
        }
        if (!met)
            ++missing;
    }
    return missing;
}
