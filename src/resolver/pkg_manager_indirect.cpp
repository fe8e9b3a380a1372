// Indirect checks: what a new necessary package does to the installed
// packages, and the repairs tried for each problem found.
#include <algorithm>
#include <set>
#include <string>

#include "common/log.h"
#include "packages/dependency.h"
#include "resolver/dependency_text.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

namespace {

// Process-wide and never cleared: they only keep a problem met again (in a
// later pass, a trial resolver or the other conflict check) from being logged
// again. Texts, not pointers: the repositories the requirements came from may
// be gone by then. A printed requirement stands for its name, relation and
// version.
std::set<std::string>& reportedConflictNames()
{
    static std::set<std::string>* names = new std::set<std::string>;
    return *names;
}

std::set<std::string>& reportedObsoletes()
{
    static std::set<std::string>* texts = new std::set<std::string>;
    return *texts;
}

std::set<std::string>& reportedHardwired()
{
    static std::set<std::string>* texts = new std::set<std::string>;
    return *texts;
}

bool isInstalled(const Package* package)
{
    return package->getType() == 's';
}

// Lower only, as the ordering of `older`'s version class reads it.
bool isOlder(const Package* older, const Package* newer)
{
    return !(older->getVersion() > newer->getVersion()) && !(older->getVersion() == newer->getVersion());
}

bool listed(const cpkgs_t& list, const Package* package)
{
    return std::find(list.begin(), list.end(), package) != list.end();
}

} // namespace

void PkgManager::findIndirectHardwiredDeps(Package* package)
{
    LogRecord(3) << "  find indirect hardwired dependencies for " << *package << std::endl;
    // Copies: the repairs may add removers, which rebuilds the indexes.
    const cpkgs_t sameName = repository->findByName(package->getName());
    for (Package* older : sameName) {
        if (!isInstalled(older) || !isOlder(older, package) || !isCompatibleArch(older->getArch(), package->getArch()))
            continue;
        const cpkgs_t requirers = repository->getRequiredBy(older);
        bool examined = false;
        for (Package* requirer : requirers) {
            if (!isInstalled(requirer))
                continue;
            examined = true;
            checkHardwired(package, older, requirer);
        }
        if (!examined)
            LogRecord(2) << "\tNo packages thas requires older version, skiped\n";
    }
}

bool PkgManager::isUsableUpgrade(Package* newer, Package* necessaryPackage)
{
    const std::string name = necessaryPackage->getName();
    for (unsigned i = 0; Dependency* requirement = newer->getRequire(i); ++i) {
        bool met = false;
        for (Dependency* resolver : requirement->getResolvers()) {
            if (isBlack(resolver->getOwner(), false))
                continue;
            // Another capability, or the necessary package itself: either way
            // this requirement does not pin the old version.
            if (resolver->getName() != name || resolver->getOwner() == necessaryPackage) {
                met = true;
                break;
            }
        }
        if (!met)
            return false;
    }
    return true;
}

void PkgManager::checkHardwired(Package* necessaryPackage, Package* older, Package* requirer)
{
    for (unsigned i = 0; Dependency* requirement = requirer->getRequire(i); ++i) {
        if (!older->hasProvideMatching(requirement) || necessaryPackage->hasProvideMatching(requirement))
            continue;
        LogRecord(3) << "Hardwired package detected: dependency '" << *requirement << "' of package "
                     << *requirer << " is resolved by old " << *older << " but not resolved by necessary "
                     << *necessaryPackage << std::endl;

        if (archModeSolution(requirement, necessaryPackage))
            return;
        if (Package* newer = findNewerNonBlackPackage(requirer)) {
            LogRecord(3) << "  newer non-blacklisted found: " << *newer << std::endl;
            if (isUsableUpgrade(newer, necessaryPackage) && upgradeModeSolution(newer))
                return;
        }
        if (replaceModeSolution(requirement, older, necessaryPackage))
            return;
        if (obsoleteModeSolution(requirer))
            return;

        if (reportedHardwired().insert(printed(requirement)).second)
            LogRecord(2) << "Unresolved dependency: necessary package " << *necessaryPackage << " has older version "
                         << *older << ". After upgrade we will have unresolved dependency '" << *requirement
                         << "' of package " << *requirer << ", add to removable list " << requirer->getName()
                         << std::endl;
        removeModeSolution(requirer);
    }
}

void PkgManager::findIndirectObsoletes(Package* package)
{
    LogRecord(3) << "  find indirect obsoletes dependency for " << *package << std::endl;
    const cpkgs_t obsoleted = repository->getObsoletedBy(package);
    if (obsoleted.empty())
        LogRecord(3) << "    this package have no obsoletes" << std::endl;

    for (Package* old : obsoleted) {
        if (!isInstalled(old)) {
            LogRecord(3) << "    skip not system " << *old << std::endl;
            continue;
        }
        LogRecord(3) << "    fix all requires for " << *old << std::endl;

        const cpkgs_t requirers = repository->getRequiredBy(old);
        for (Package* requirer : requirers) {
            if (!isInstalled(requirer))
                continue;
            for (unsigned i = 0; Dependency* requirement = requirer->getRequire(i); ++i) {
                if (!requirement->isResolvedBy(old))
                    continue;
                if (providedByNecessary(requirement, old))
                    continue;
                if (obsoletedByNecessary(requirer))
                    continue;

                LogRecord(3) << "      fix obsoleted requires '" << *requirement << "' from " << *requirer
                             << std::endl;
                Package* newer = findNewerNonBlackPackage(requirer);
                if (newer && !dependsOnlyOn(newer, old)) {
                    LogRecord(2) << "We also need to install " << *newer << " because " << *package << " obsoletes "
                                 << *old << " which is needed for " << *requirer << std::endl;
                    if (upgradeModeSolution(newer))
                        continue;
                }
                if (obsoleteModeSolution(requirer) || replaceModeSolution(requirement, old, package))
                    continue;

                if (reportedObsoletes().insert(printed(requirement)).second)
                    LogRecord(2) << "Unresolved obsoletes: necessary package " << *package << " obsoletes package "
                                 << *old << ". After installation of necessary package we will have the dependency '"
                                 << *requirement << "' of package " << *requirer
                                 << " unresolved, add to removable " << requirer->getName() << std::endl;
                removeModeSolution(requirer);
            }
        }
    }
}

bool PkgManager::providedByNecessary(Dependency* requirement, Package* old)
{
    for (Dependency* provide : repository->findProviders(requirement)) {
        Package* owner = provide->getOwner();
        if (owner != old && requirement->isResolvedBy(owner) && listed(*necessary, owner))
            return true;
    }
    return false;
}

bool PkgManager::obsoletedByNecessary(Package* requirer)
{
    bool replaced = false;
    const cpkgs_t obsoleters = repository->getObsoleters(requirer);
    for (Package* obsoleter : obsoleters) {
        if (!listed(*necessary, obsoleter))
            continue;
        if (isInstalled(obsoleter)) {
            LogRecord(3) << " [skip-system]" << *obsoleter;
        } else {
            LogRecord(3) << "      There is obsoleter " << *obsoleter << " for " << *requirer << " in necessaryList\n";
            replaced = true;
        }
    }
    if (replaced)
        LogRecord(3) << "      so no need to fix " << *requirer << "\n";
    return replaced;
}

bool PkgManager::upgradeOrObsoleter(Package* package, Package* installed)
{
    Package* newer = findNewerNonBlackPackage(installed);
    if (newer && !repository->isConflicting(package, newer) && upgradeModeSolution(newer))
        return true;
    return obsoleteModeSolution(installed);
}

void PkgManager::findIndirectConflicts(Package* package)
{
    LogRecord(3) << "  find indirect conflicts dependency for " << *package << std::endl;
    const cpkgs_t conflicts = repository->getConflicts(package);
    for (Package* installed : conflicts) {
        if (!isInstalled(installed))
            continue;
        LogRecord(3) << "Found conflict with " << *installed << std::endl;
        if (upgradeOrObsoleter(package, installed))
            continue;
        if (reportedConflictNames().insert(installed->getName()).second)
            LogRecord(2) << "Unresolved conflict: necessary package " << *package << " conflicts with " << *installed
                         << ". There is no upgrade solution or obsoleter for " << installed->getName()
                         << ", adding to removable list " << installed->getName() << std::endl;
        removeModeSolution(installed);
    }
}

void PkgManager::findIndirectBackConflicts(Package* package)
{
    LogRecord(3) << "  find indirect back conflicts for " << *package << std::endl;
    const cpkgs_t conflicting = repository->getConflictedBy(package);
    for (Package* installed : conflicting) {
        if (!isInstalled(installed))
            continue;
        if (upgradeOrObsoleter(package, installed))
            continue;
        if (reportedConflictNames().insert(installed->getName()).second)
            LogRecord(2) << "Unresolved conflict: the other package " << *installed << " conflicts with necessary package "
                         << *package << ". There is no upgrade or obsoleter solution,"
                         << " add to removable list " << installed->getName() << std::endl;
        removeModeSolution(installed);
    }
}

void PkgManager::findIndirectArchDeps(Package* package)
{
    LogRecord(3) << "  find indirect arch deps for " << *package << std::endl;
    const cpkgs_t sameName = repository->findByName(package->getName());
    // Plain texts here: i486 is another arch than i686 for this check.
    std::set<const char*> arches;
    for (Package* installed : sameName)
        if (isInstalled(installed) && isOlder(installed, package) && installed->getArch() != package->getArch())
            arches.insert(installed->getArch());
    if (arches.empty())
        return;

    for (Package* other : sameName) {
        if (isBlack(other, false))
            continue;
        if (other->getVersion() == package->getVersion() && arches.count(other->getArch()))
            appendNecessaryPackage(other);
    }
}
