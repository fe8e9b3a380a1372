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
        for (unsigned j = 0; Dependency* resolver = requirement->getResolver(j); ++j) {
            const Package* owner = resolver->getOwner();
            if (owner->getName() != obsoleted->getName() || !(owner->getVersion() == obsoleted->getVersion()) ||
                owner->getArch() != obsoleted->getArch())
                return false;
        }
    }
    return true;
}

bool PkgManager::conflictsWithSystemOrNecessary(Package* package)
{
    for (Package* other : *necessary)
        if (repository->isConflicting(package, other) || repository->isConflicting(other, package))
            return true;
    for (Package* other : repository->getPackages())
        if (other->getType() == 's' &&
            (repository->isConflicting(package, other) || repository->isConflicting(other, package)))
            return true;
    return false;
}

unsigned PkgManager::countMissingDependencies(Package* package)
{
    unsigned missing = 0;
    for (unsigned i = 0; Dependency* requirement = package->getRequire(i); ++i) {
        bool met = false;
        for (unsigned j = 0; Dependency* resolver = requirement->getResolver(j); ++j) {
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
