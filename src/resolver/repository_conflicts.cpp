#include "resolver/repository.h"

#include <algorithm>
#include <cstring>

#include "common/error.h"
#include "common/log.h"
#include "packages/dependency_file.h"
#include "resolver/dependency_text.h"
#include "resolver/package_relation.h"

const cpkgs_t& Repository::getConflicts(Package* package)
{
    if (conflictsStale)
        regenConflictsCache();
    return relatedTo(conflictsCache.get(), package);
}

const cpkgs_t& Repository::getConflictedBy(Package* package)
{
    if (conflictsStale)
        regenConflictsCache();
    return relatedTo(conflictedByCache.get(), package);
}

bool Repository::isConflicting(Package* package, Package* other)
{
    const cpkgs_t& conflicts = getConflicts(package);
    return std::find(conflicts.begin(), conflicts.end(), other) != conflicts.end();
}

void Repository::regenConflictsCache()
{
    LogRecord(2) << "(regen conflicts cache) ";
    conflictsCache.renew().clear();
    conflictedByCache.renew().clear();
    // Fresh only once complete: a stop request in between leaves it stale.
    conflictsStale = true;
    for (Package* package : pkgList.get()) {
        addConflictsOf(package);
        addFileConflictsOf(package);
    }
    conflictsStale = false;
}

namespace {

// Whether `package` provides the name `conflict` names, its own name included.
bool providesName(const Package* package, const Dependency* conflict)
{
    if (conflict->sameName(package->getSelfProvide()))
        return true;
    for (unsigned i = 0; const Dependency* provide = package->getProvide(i); ++i)
        if (conflict->sameName(provide))
            return true;
    return false;
}

} // namespace

void Repository::addConflictsOf(Package* package)
{
    for (unsigned i = 0; Dependency* conflict = package->getConflict(i); ++i) {
        bool ownName = false;
        bool ownNameKnown = false;
        for (Dependency* provide : findProviders(conflict)) {
            Package* owner = provide->getOwner();
            // Conflicting with a name one provides oneself keeps the other
            // providers out, not the package itself, nor its other versions,
            // which replace it anyway.
            if (owner == package || !conflict->matches(provide))
                continue;
            if (owner->getName() == package->getName() && !(owner->getVersion() == package->getVersion())) {
                if (!ownNameKnown) {
                    ownName = providesName(package, conflict);
                    ownNameKnown = true;
                }
                if (ownName)
                    continue;
            }
            addRelation(conflictsCache.edit(), conflictedByCache.edit(), package, owner);
        }
    }
}

namespace {

bool sameContents(const DependencyFile* a, const DependencyFile* b)
{
    return a->getDigestText() == b->getDigestText() && a->getLinkTarget() == b->getLinkTarget();
}

} // namespace

void Repository::addFileConflictsOf(Package* package)
{
    for (unsigned i = 0; Dependency* provide = package->getProvide(i); ++i) {
        const DependencyFile* file = DependencyFile::cast(provide);
        if (!file || file->isDirectory())
            continue;
        for (Dependency* entry : findProviders(file)) {
            const DependencyFile* other = DependencyFile::cast(entry);
            if (!other)
                throw internalError("Repository", __LINE__);
            Package* owner = other->getOwner();
            // Two builds or two versions of one package may share files.
            if (owner->getName() == package->getName()
                && (std::strcmp(owner->getArch(), package->getArch()) == 0
                    || owner->getVersion() == package->getVersion()))
                continue;
            const cpkgs_t& known = relatedTo(conflictsCache.get(), package);
            if (std::find(known.begin(), known.end(), owner) != known.end())
                continue;
            if (sameContents(file, other))
                continue;
            LogRecord(3) << "Warning: packages conflict by files detected: package " << *package
                         << "\n  conflict with package " << *owner << "\n  both have file " << printed(file)
                         << " with different md5 sum." << std::endl;
            addRelation(conflictsCache.edit(), conflictedByCache.edit(), package, owner);
        }
    }
}
