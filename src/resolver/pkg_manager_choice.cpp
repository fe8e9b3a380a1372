// Which candidates of one requirement go into the necessary list.
#include <algorithm>
#include <cstddef>
#include <string>

#include "common/error.h"
#include "common/log.h"
#include "packages/dependency.h"
#include "resolver/dependency_text.h"
#include "resolver/function_trace.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"

bool PkgManager::selectBestResolvers(Dependency* requirement, int level, bool force)
{
    FunctionTrace trace("selectBestResolvers: resolve '", *requirement, "'");
    LogRecord(3) << "selectBestResolvers: resolve '" << *requirement << "'\n";

    if (!force && resolvedDeps.count(requirement)) {
        LogRecord(3) << ": is already resolved, skipped.\n";
        return true;
    }
    Package* owner = requirement->getOwner();
    LogRecord(3) << " from " << owner->getFileName() << " ~" << static_cast<char>(owner->getType()) << " on level "
                 << level << ":\n";

    cpkgs_t chosen;
    // Survivors that stayed tied with a rival of another name; only the last
    // level picks one of them, the lower levels give up at the first.
    cpkgs_t tied;
    bool counted = false;
    for (unsigned i = 0; Dependency* bestProvide = requirement->getResolver(i); ++i) {
        Package* currBest = bestProvide->getOwner();
        if (isBlack(currBest, false)) {
            LogRecord(3) << " skip.\n";
            continue;
        }
        counted = true;
        LogRecord(3) << "  currBest: " << *currBest << " ~" << static_cast<char>(currBest->getType())
                     << " (provides '" << *bestProvide << "')\n";

        bool tie = false;
        bool dropped = false;
        for (unsigned j = 0; Dependency* testProvide = requirement->getResolver(j); ++j) {
            Package* currTest = testProvide->getOwner();
            if (currTest == currBest)
                continue;
            if (isBlack(currTest, false)) {
                LogRecord(3) << " skip.\n";
                continue;
            }
            LogRecord(3) << "    currTest: " << *currTest << " ~" << static_cast<char>(currTest->getType())
                         << " (provides '" << *testProvide << "')\n";
            if (currBest->getName() == currTest->getName()) {
                const int result = cmpPriority(requirement, currBest, currTest);
                if (result > 0)
                    continue;
                if (result < 0) {
                    dropped = true;
                    break;
                }
                if (j < i) {
                    LogRecord(3) << "      reject currBest by index.\n";
                    dropped = true;
                    break;
                }
                LogRecord(3) << "      select currBest by index.\n";
                continue;
            }
            const int result = smartGravity(requirement, currBest, currTest, level);
            if (result > 0) {
                LogRecord(3) << "      select currBest by smartGravity().\n";
            } else if (result < 0) {
                LogRecord(3) << "      reject currBest by smartGravity().\n";
                dropped = true;
                break;
            } else {
                LogRecord(3) << "      packages are equal on this level\n";
                tie = true;
            }
        }
        if (dropped)
            continue;
        if (tie) {
            if (level < 5) {
                LogRecord(3) << "selectBestResolvers: can't resolve '" << *requirement << "' on this level (" << level
                             << ")\n";
                return false;
            }
            tied.push_back(currBest);
            continue;
        }
        LogRecord(3) << "  package " << *currBest << " is scheduled for addition to necessaryList\n";
        chosen.push_back(currBest);
    }

    if (!tied.empty()) {
        // No rule tells them apart: the same input must still give the same
        // list on every machine, so take the one the sources listed first.
        Package* first = firstInRepository(tied);
        LogRecord(2) << "selectBestResolvers: '" << *requirement << "' has equal resolvers of different names on level "
                     << level << "; taking " << *first << ", listed first in the repository\n";
        chosen.push_back(first);
    }

    if (chosen.empty()) {
        if (Dependency::isArtificial(printed(requirement)))
            return true;
        if (!counted)
            blackListMasterAndThrowUnhappy(requirement);
        return false;
    }

    resolvedDeps.insert(requirement);
    for (Package* package : chosen) {
        try {
            appendNecessaryPackage(package);
        } catch (const error&) {
            LogRecord(1) << "Could not add package " << *package << "to the list of required packages.\n";
            throw;
        }
    }
    return true;
}

Package* PkgManager::firstInRepository(const cpkgs_t& packages) const
{
    const cpkgs_t& listed = repository->getPackages();
    Package* first = nullptr;
    std::size_t firstAt = 0;
    for (Package* package : packages) {
        // A package that left the list sorts after every listed one, in the
        // order it was given.
        const std::size_t at = static_cast<std::size_t>(std::find(listed.begin(), listed.end(), package) - listed.begin());
        if (!first || at < firstAt) {
            first = package;
            firstAt = at;
        }
    }
    return first;
}
