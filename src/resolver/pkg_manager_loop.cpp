// The pass loop, the resolution of one package, the deferred requirements and
// the way a package enters the necessary list.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_set>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/dependency.h"
#include "progress/cancellation.h"
#include "resolver/dependency_text.h"
#include "resolver/function_trace.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

namespace {

// The indirect checks, in the order they run, with the line that tells which failed.
struct IndirectCheck {
    void (PkgManager::*run)(Package*);
    const char* failure;
};

const IndirectCheck indirectChecks[] = {
    {&PkgManager::findIndirectHardwiredDeps, "Problem occured during searching indirect dependencies for package "},
    {&PkgManager::findIndirectObsoletes,
     "Problem occured during search indirect dependencies produced by obsolete tags for package "},
    {&PkgManager::findIndirectConflicts, "Problem occured during searching conflicts for package "},
    {&PkgManager::findIndirectBackConflicts, "Problem occured during searching reverse-conflicts for package "},
    {&PkgManager::findIndirectArchDeps, "Problem occured during searching other arch for package "},
};

// A resolution needs something to resolve: at the start, and after a restart
// that took packages out of the start list.
void requireStartPackages(const cpkgs_t& list)
{
    if (list.empty())
        throw error(error::e_internal, 0, 0, error::su_maybe) << "start packages list for resolver is empty";
}

} // namespace

void PkgManager::findNecessaryPackages(bool incremental)
{
    FunctionTrace trace("findNecessaryPackages");
    requireStartPackages(*necessary);
    LogRecord(2) << "PkgManager: start resolving packages" << std::endl;

    const std::size_t known = repository->getPackages().size();
    const std::size_t passLimit = known <= 3 ? 3 : known;
    std::size_t passCount = 0;
    remembered = nullptr;
    bool solved = false;

    while (!solved && passCount < passLimit) {
        cancellation::checkPoint();
        LogRecord(2) << "findNecessaryPackages(): start pass " << passCount << std::endl;
        std::size_t index = 0;
        if (incremental && passCount == 0) {
            index = necessary->size() - 1;
            remembered = (*necessary)[index];
        }
        try {
            for (;;) {
                // The list grows while its packages are resolved: read its length each time.
                for (; index < necessary->size(); ++index)
                    findRequiredFor((*necessary)[index]);
                resolveDefferedDependencies();
                if (index == necessary->size() && deferred.empty())
                    break;
            }
            solved = true;
        } catch (unhappy&) {
            LogRecord(1) << "Unhappy caught; try to resolve again." << std::endl;
            *necessary = startList;
            if (remembered)
                appendToNecessary(remembered);
            deferred.clear();
            resolvedDeps.clear();
            if (remembered && isBlack(remembered, false)) {
                LogRecord(2) << "Can't find solution with predictionally for package " << *remembered
                             << ": it was added to blacklist" << std::endl;
                throw error(errkind::dependencies) << Messages::getMessage("err_deps_nochance");
            }
            requireStartPackages(*necessary);
            ++passCount;
        }
    }

    if (!solved) {
        LogRecord(1) << "passCount is reached passLimit" << std::endl;
        throw error(errkind::dependencies) << Messages::getMessage("err_bad_deps");
    }
    LogRecord(2) << "=== Package resolving sucessfuly ends ===\n";
    dumpList(2, *necessary);
}

void PkgManager::findRequiredFor(Package* package)
{
    FunctionTrace trace("findRequiredFor ", *package);
    // What an installed package needs is on the system already.
    if (package->getType() == 's')
        return;
    LogRecord(2) << "Find directly required packages for " << *package << std::endl;

    for (unsigned i = 0; Dependency* requirement = package->getRequire(i); ++i) {
        try {
            if (selectBestResolvers(requirement, directLevel, false))
                continue;
            if (directLevel >= 5)
                blackListMasterAndThrowUnhappy(requirement);
            LogRecord(3) << "Will try to resolve it later, put to deffered list" << std::endl;
            addDeferred(requirement);
            LogRecord(3) << std::endl;
        } catch (error&) {
            LogRecord(1) << "Problem occured during searching directly resolved dependencies for '"
                         << *requirement << "' of package " << *package << " " << std::endl;
            throw;
        }
    }

    for (const IndirectCheck& check : indirectChecks) {
        try {
            (this->*check.run)(package);
        } catch (error&) {
            LogRecord(1) << check.failure << *package << std::endl;
            throw;
        }
    }
}

void PkgManager::resolveDefferedDependencies()
{
    FunctionTrace trace("resolveDefferedDependencies");
    LogRecord(3) << "Resolve deffered dependencies." << std::endl;
    for (int level = 1; level <= 5; ++level) {
        for (std::size_t i = 0; i < deferred.size(); ++i) {
            Dependency* requirement = deferred[i];
            if (selectBestResolvers(requirement, level, false)) {
                // One at a time: what it appended is resolved before the next one is tried.
                std::deque<Dependency*>::iterator at = std::find(deferred.begin(), deferred.end(), requirement);
                if (at != deferred.end())
                    deferred.erase(at);
                return;
            }
            if (level == 5)
                blackListMasterAndThrowUnhappy(requirement);
        }
    }
}

void PkgManager::addDeferred(Dependency* requirement)
{
    // Only an equal requirement is redundant: "lib >= 2" still counts after "lib >= 1".
    for (const Dependency* waiting : deferred) {
        if (waiting->equals(requirement)) {
            LogRecord(3) << *requirement << " is already in deffered list, skip" << std::endl;
            return;
        }
    }
    deferred.push_back(requirement);
}

bool PkgManager::appendNecessaryPackage(Package* package)
{
    FunctionTrace trace("appendNecessaryPackage: ", *package, " ~", static_cast<char>(package->getType()));
    // Asked once rather than per listed package (the list runs to thousands).
    const cpkgs_t clashing = conflictingEitherWay(package);
    const std::unordered_set<Package*> clashingSet(clashing.begin(), clashing.end());
    // By index: black-listing never changes the list, but the scan must not outlive a change.
    for (std::size_t i = 0; i < necessary->size(); ++i) {
        Package* listed = (*necessary)[i];
        if (listed == package) {
            LogRecord(3) << *package << " is already in list, skip." << std::endl;
            return false;
        }
        if (listed->getName() == package->getName()) {
            if (listed->getVersion() == package->getVersion()) {
                if (std::strcmp(listed->getArch(), package->getArch()) == 0) {
                    LogRecord(3) << *package << " skipped, same name-ver-arch is already in list." << std::endl;
                    return false;
                }
                // Another architecture of the same package may be needed beside it.
                continue;
            }
            LogRecord(2) << *package << " - there is another package '" << *listed << "'"
                         << " with same name in necessaryList" << std::endl;
            reason_ptr clash = std::make_shared<ReasonClash>(package, listed);
            appendBlackPackage(package->getVersion() < listed->getVersion() ? package : listed, clash);
            continue;
        }
        if (clashingSet.empty() || !clashingSet.count(listed))
            continue;
        try {
            LogRecord(2) << *package << " - conflicts with " << *listed << " which is already in necessaryList"
                         << std::endl;
            reason_ptr clash = std::make_shared<ReasonClash>(listed, package);
            const int loser = selectBlackPackage(listed, package, clash);
            if (loser == 0 || loser == 1) {
                Package* black = loser == 0 ? listed : package;
                LogRecord(2) << "appendNecessaryPackage(): add to black list " << *black << " by selectBlackPackage()."
                             << std::endl;
                appendBlackPackage(black, clash);
            } else {
                LogRecord(1) << "Can't select which of conflicting packages add to blacklist: " << *listed << " or "
                             << *package << ": adding them both." << std::endl;
                appendBlackPackage(listed, clash);
                appendBlackPackage(package, clash);
            }
        } catch (error&) {
            LogRecord(1) << "Unable to install both " << *listed << " and " << *package
                         << " because they conflict with each other." << std::endl;
            throw;
        }
    }
    LogRecord(3) << *package << " added." << std::endl;
    appendToNecessary(package);
    return true;
}

void PkgManager::appendToNecessary(Package* package)
{
    for (const Package* listed : *necessary)
        if (samePackage(listed, package))
            return;
    necessary->push_back(package);
}

bool PkgManager::isBlack(Package* package, bool quiet)
{
    if (blackList.find(package)) {
        if (!quiet)
            LogRecord(3) << " [black blacklisted] " << *package << std::endl;
        return true;
    }
    if (package->getType() == 'z') {
        if (!quiet)
            LogRecord(3) << " [black REMOVED] " << *package << std::endl;
        return true;
    }
    if (repository->getUnresolved().find(package))
        LogRecord(3) << " [error: non black but unresolved] " << *package << std::endl;
    return false;
}

void PkgManager::dumpList(int level, const cpkgs_t& list)
{
    // Asked once: the list runs to thousands of lines no sink may take.
    if (!Log::takes(level))
        return;
    for (const Package* package : list)
        LogRecord(level) << " (" << static_cast<char>(package->getType()) << ") " << package->getFileName() << "\n";
}
