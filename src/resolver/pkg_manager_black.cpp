// The black list: entering packages, the cascade to what depends only on them,
// and the questions asked about a package while doing so.
#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/dependency.h"
#include "resolver/dependency_text.h"
#include "resolver/function_trace.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

bool PkgManager::isRequested(Package* package) const
{
    // Asked for every package of a cascade, which may reach tens of thousands.
    if (requestedIndexStale) {
        requestedIndex.clear();
        requestedIndex.insert(requested.begin(), requested.end());
        requestedIndex.insert(startList.begin(), startList.end());
        requestedIndexStale = false;
    }
    return requestedIndex.count(package) != 0;
}

void PkgManager::addRequested(const cpkgs_t& list)
{
    requested.insert(requested.end(), list.begin(), list.end());
    requestedIndexStale = true;
}

void PkgManager::replaceInStartList(Package* package, Package* newer)
{
    const cpkgs_t::iterator at = std::find(startList.begin(), startList.end(), package);
    if (at == startList.end())
        return;
    const bool listed = std::find(startList.begin(), startList.end(), newer) != startList.end();
    if (!listed)
        *at = newer;
    startList.erase(std::remove(startList.begin(), startList.end(), package), startList.end());
    requestedIndexStale = true;
}

void PkgManager::addBlackPackage(Package* package, const reason_ptr& reason)
{
    FunctionTrace trace("addBlackPackage ", *package);
    if (isBlack(package, false)) {
        LogRecord(3) << "already in blacklisted, skip\n";
        return;
    }
    blackList[package] = reason;
    LogRecord(3) << "addBlackPackage: " << package->getFileName() << std::endl;
    if (!isRequested(package))
        return;

    LogRecord(1) << "The requested package \"" << package->getName() << "\" could not be installed: " << *reason
                 << std::endl;
    if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
        Package* other = clash->second;
        if (other == package)
            throw internalError("PkgManager", 2847);
        if (other->getName() == package->getName() && other->getVersion() > package->getVersion()) {
            LogRecord(1) << "Allow to replace build package" << *package << "\n  with newer package " << *other
                         << std::endl;
            // The newer version takes its place for good: the restart must not
            // bring the older one back beside it, nor lose the request.
            replaceInStartList(package, other);
            return;
        }
    }

    LogRecord(2) << "    ---- start dependency problems explanation -----\n";
    std::set<Package*> visited;
    explainProblem(package, visited);
    LogRecord(2) << "    ---- end dependency problems explanation -----\n";
    throw error(errkind::dependencies) << formatMessage("err_deps_resolve_build", printed(package));
}

void PkgManager::blackSamePackages(PointerMap<Package*, reason_ptr>& newBlacks, Package* package,
                                   const reason_ptr& reason)
{
    FunctionTrace trace("blackSamePackages for ", *package);
    LogRecord(3) << "DEBUG: blackSamePackages " << *package << " because \"" << *reason << "\"\n";

    for (Package* twin : repository->findByName(package->getName())) {
        if (!samePackage(twin, package))
            continue;
        if (newBlacks.find(twin)) {
            LogRecord(3) << "it is already in newBlacks list, skipping." << std::endl;
            continue;
        }
        if (isBlack(twin, false)) {
            LogRecord(3) << "it is already in blackList, skipping." << std::endl;
            continue;
        }
        if (const ReasonUnresolved* unresolved = dynamic_cast<const ReasonUnresolved*>(reason.get())) {
            const Dependency* wanted = unresolved->requirement;
            LogRecord(3) << "Debug: PkgManager::blackSamePackages: find " << *wanted << " in " << *twin
                         << std::endl;
            // Each copy is black for its own requirement object.
            Dependency* own = nullptr;
            for (unsigned i = 0; Dependency* requirement = twin->getRequire(i); ++i) {
                if (requirement->equals(wanted)) {
                    own = requirement;
                    break;
                }
            }
            if (own)
                newBlacks[twin] = std::make_shared<ReasonUnresolved>(own);
            else
                LogRecord(3) << "Debug: package " << *twin << " not black listed!\n";
        } else if (const ReasonClash* clash = dynamic_cast<const ReasonClash*>(reason.get())) {
            Package* other = clash->first == package ? clash->second : clash->first;
            newBlacks[twin] = std::make_shared<ReasonClash>(twin, other);
        } else {
            LogRecord(2) << "DEBUG: reason is undefined type\n";
        }
    }
}

void PkgManager::appendBlackPackage(Package* package, const reason_ptr& reason)
{
    FunctionTrace trace("appendBlackPackage ", *package);
    if (isBlack(package, true)) {
        LogRecord(3) << " DEBUG: Hey, is something wron? " << *package << " is already in black list!\n";
        return;
    }

    // Pending packages in the order they were found; those before `next` are
    // migrated already. Setting a pending one again replaces its reason in place.
    PointerMap<Package*, reason_ptr> newBlacks;
    blackSamePackages(newBlacks, package, reason);
    for (const PointerMap<Package*, reason_ptr>::entry_t& pending : newBlacks)
        if (pending.first != package)
            LogRecord(2) << "Black list package " << *pending.first << " too (same name,ver,arch)" << std::endl;

    for (std::size_t next = 0; next < newBlacks.size(); ++next) {
        const PointerMap<Package*, reason_ptr>::entry_t entry = *(newBlacks.begin() + next);
        Package* black = entry.first;
        LogRecord(2) << "Migrating " << *black << " to blacklist " << std::endl;
        addBlackPackage(black, entry.second);

        // Pending packages still count as resolvers: each is judged once it is migrated.
        for (Package* dependant : repository->getRequiredBy(black)) {
            for (unsigned i = 0; Dependency* requirement = dependant->getRequire(i); ++i) {
                if (!requirement->isResolvedBy(black))
                    continue;
                bool holds = false;
                for (Dependency* resolver : requirement->getResolvers()) {
                    Package* owner = resolver->getOwner();
                    if (!isBlack(owner, true) && !samePackage(owner, black)) {
                        holds = true;
                        break;
                    }
                }
                if (holds || isBlack(dependant, true))
                    continue;
                newBlacks[dependant] = std::make_shared<ReasonUnresolved>(requirement);
                LogRecord(2) << "Add package " << *dependant << " to black list"
                             << " because its dependency '" << *requirement
                             << "' resolved only by black-listed package " << *black << "." << std::endl;
            }
        }
    }

    LogRecord(2) << "appendBlackPackage: throw unhappy exception" << std::endl;
    dumpList(3, *necessary);
    throw unhappy();
}

void PkgManager::blackListMasterAndThrowUnhappy(Dependency* requirement)
{
    Package* master = requirement->getOwner();
    FunctionTrace trace("blackListMasterAndThrowUnhappy");
    LogRecord(2) << "selectBestResolvers(): Can't find solution for '" << *requirement << "' of " << *master
                 << "." << std::endl;
    if (master->getType() != 'd') {
        LogRecord(2) << "Add " << *master << " to black list" << std::endl;
        appendBlackPackage(master, std::make_shared<ReasonUnresolved>(requirement));
    }
    // A placeholder cannot be dropped, and a black owner should not have been resolved.
    throw error(errkind::dependencies_maybe)
        << "Can't find solution for '" << printed(requirement) << "' of " << printed(master) << ".";
}

void PkgManager::blackListUnresolved()
{
    LogRecord(2) << "Add packages with unresolved deps to blacklist\n";
    // In the order the repository recorded them.
    for (const auto& entry : repository->getUnresolved())
        addBlackPackage(entry.first, std::make_shared<ReasonUnresolved>(entry.second));
}

Package* PkgManager::findNewerNonBlackPackage(Package* package)
{
    LogRecord(3) << "findNewerNonBlackPackage: for " << *package << std::endl;
    Package* best = package;
    for (Package* candidate : repository->findByName(package->getName()))
        if (!isBlack(candidate, false) && candidate->getVersion() > best->getVersion())
            best = candidate;
    return best == package ? nullptr : best;
}
