// Mode solutions: repairs for what a new necessary package breaks on the
// installed system. Each builds a requirement whose resolvers are the
// acceptable replacements and hands it to the choice among resolvers.
#include <memory>
#include <utility>
#include <string>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/dependency_logical.h"
#include "resolver/dependency_text.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

namespace {

bool sameVersion(const Package* a, const Package* b)
{
    return a->getVersion() == b->getVersion();
}

// Arches are interned: equal texts are the same pointer.
bool sameArch(const Package* a, const Package* b)
{
    return a->getArch() == b->getArch();
}

} // namespace

Dependency* PkgManager::keepMade(Dependency* requirement)
{
    DependencyPtr owned(requirement);
    made.push_back(std::move(owned));
    return requirement;
}

bool PkgManager::handOver(Dependency* requirement)
{
    if (!selectBestResolvers(requirement, directLevel, true))
        addDeferred(requirement);
    return true;
}

bool PkgManager::obsoleteModeSolution(Package* replaced)
{
    LogRecord(3) << "   try obsoleteModeSolution, select from ";
    const std::string name = std::string("obsolete_mode_solution for ") + replaced->getName();

    // A copy: the choice below may add removers, and the index with them.
    const cpkgs_t obsoleters = repository->getObsoleters(replaced);
    if (obsoleters.empty()) {
        LogRecord(3) << "<nothing>, return false\n";
        return false;
    }

    Dependency* requirement = keepMade(new DependencyLogical(name, nullptr));
    bool offered = false;
    for (Package* obsoleter : obsoleters) {
        if (isBlack(obsoleter, false))
            continue;
        if (obsoleter->getType() == 's') {
            LogRecord(3) << " [skip_system]" << *obsoleter;
            continue;
        }
        LogRecord(3) << "  " << *obsoleter;
        for (unsigned i = 0; Dependency* obsolete = obsoleter->getObsolete(i); ++i) {
            if (obsolete->isResolvedBy(replaced)) {
                requirement->addResolver(obsolete);
                break;
            }
        }
        offered = true;
    }

    if (!offered) {
        LogRecord(3) << "\n   obsoleteModeSolution- none obsoleters found, false.\n";
        return false;
    }
    LogRecord(3) << " with selectBestResolvers." << std::endl;
    return handOver(requirement);
}

bool PkgManager::upgradeModeSolution(Package* newer)
{
    Dependency* requirement = keepMade(new DependencyLogical(
        std::string(newer->getName()) + " >= " + newer->getVersion().toString() + " for upgrade_mode_solution",
        nullptr));

    const cpkgs_t candidates = repository->findByName(newer->getName());
    if (candidates.empty())
        return false;

    LogRecord(3) << "Upgrade mode solution: select from packages: ";
    bool added = false;
    for (Package* candidate : candidates) {
        if (isBlack(candidate, false))
            continue;
        LogRecord(3) << " " << *candidate;
        if (sameVersion(candidate, newer)) {
            requirement->addResolver(candidate->getSelfProvide());
            added = true;
        }
    }
    LogRecord(3) << "." << std::endl;

    if (!added)
        return false;
    return handOver(requirement);
}

bool PkgManager::archModeSolution(Dependency* requirement, Package* necessaryPackage)
{
    Dependency* other = keepMade(new DependencyLogical(
        printed(requirement) + " of " + printed(necessaryPackage) + " for arch_mode_solution", nullptr));

    bool added = false;
    for (Dependency* resolver : requirement->getResolvers()) {
        Package* owner = resolver->getOwner();
        if (isBlack(owner, false))
            continue;
        if (owner->getName() == necessaryPackage->getName() && sameVersion(owner, necessaryPackage) &&
            !sameArch(owner, necessaryPackage)) {
            other->addResolver(resolver);
            added = true;
        }
    }

    if (!added)
        return false;
    return handOver(other);
}

bool PkgManager::replaceModeSolution(Dependency* requirement, Package* replaced, Package* replacing)
{
    Dependency* clone = keepMade(requirement->clone());
    LogRecord(3) << "   try search replace mode solution. select from ";

    bool added = false;
    for (Dependency* resolver : requirement->getResolvers()) {
        Package* owner = resolver->getOwner();
        if (isBlack(owner, false))
            continue;
        bool add = true;
        if (owner->getName() == replaced->getName()) {
            // Of the replaced package's name only the replacing version in
            // another arch, or a newer one the old arch can run, will do.
            add = (sameVersion(owner, replacing) && !sameArch(owner, replacing)) ||
                  (owner->getVersion() > replaced->getVersion() &&
                   isCompatibleArch(owner->getArch(), replaced->getArch()));
        }
        if (add) {
            clone->addResolver(resolver);
            LogRecord(3) << *resolver << " ";
            added = true;
        }
    }

    if (!added) {
        LogRecord(3) << "<nothing>, return false\n";
        return false;
    }
    return handOver(clone);
}

void PkgManager::removeModeSolution(Package* installed)
{
    if (!settings.forceRemovePackagesTree)
        throw error(errkind::dependencies_maybe) << formatMessage("err_deps_badpkg", printed(installed));
    // What the operator asked for is never removed behind their back.
    if (!isRequested(installed))
        scheduleRemoval(installed->getName());
}

void PkgManager::scheduleRemoval(const std::string& name)
{
    try {
        appendNecessaryPackage(repository->addRemoverFor(name));
    } catch (const error&) {
        LogRecord(1) << "Could not create remover for " << name << std::endl;
        throw;
    }
}
