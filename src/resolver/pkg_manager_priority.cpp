// The order among candidates of one name.
#include <string>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "packages/dependency.h"
#include "packages/dependency_logical.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "resolver/source.h"

namespace {

// Logs a deciding comparison of currBest with currTest and passes it on.
int decided(int result, const char* why)
{
    LogRecord(3) << "      " << (result > 0 ? "select" : "reject") << " currBest by cmpPriority (" << why << ")\n";
    return result;
}

bool downloadable(const Package* package)
{
    return package->getSource() && package->getSource()->isRemote();
}

} // namespace

int PkgManager::cmpPriority(const Dependency* requirement, Package* currBest, Package* currTest)
{
    const int version = currBest->getVersion().compare(currTest->getVersion());

    const bool bestRequested = isRequested(currBest);
    const bool testRequested = isRequested(currTest);
    if (bestRequested && !testRequested)
        return decided(1, "requested");
    if (testRequested && !bestRequested)
        return decided(-1, "requested");
    // Before any version test: a version that a listed package cannot take
    // would only be black-listed again by the clash it causes.
    if (const int fits = listedRequirementsPriority(requirement, currBest, currTest))
        return decided(fits, "listed requirements");
    if (bestRequested && testRequested && version != 0)
        return decided(version, "requested version");

    if ((currBest->getType() == 'b' || currTest->getType() == 'b') && version != 0)
        return decided(version, "requested version");

    if (!settings.upgradeSystemPackages) {
        if (const int result = dirPriority(currBest, currTest))
            return decided(result, "dir priority (1)");
        if (version != 0)
            return decided(version, "version (2)");
        if (const int result = archPriority(currBest, currTest))
            return decided(result, "arch priority (3)");
    } else {
        if (version != 0)
            return decided(version, "version (1)");
        if (const int result = archPriority(currBest, currTest))
            return decided(result, "arch priority (2)");
        if (const int result = dirPriority(currBest, currTest))
            return decided(result, "dir priority (3)");
    }

    const bool bestRemote = downloadable(currBest);
    const bool testRemote = downloadable(currTest);
    if (bestRemote && !testRemote) {
        LogRecord(3) << "      select currBest by cmpPriority (source downloadable)\n";
        return 1;
    }
    if (testRemote && !bestRemote) {
        LogRecord(3) << "      select currTest by cmpPriority (source downloadable)\n";
        return -1;
    }
    return 0;
}

int PkgManager::listedRequirementsPriority(const Dependency* requirement, Package* currBest, Package* currTest)
{
    // Only bounds on the name being resolved: a bound on another name either
    // candidate happens to provide may well be met by some other package.
    const DependencyLogical* wanted = DependencyLogical::cast(requirement);
    if (!wanted)
        return 0;
    std::vector<const Dependency*> bounds;
    listedRequirements.find(*necessary, wanted->getNameText(), bounds);
    bool bestMeets = true;
    bool testMeets = true;
    for (const Dependency* bound : bounds) {
        bestMeets = bestMeets && bound->isResolvedBy(currBest);
        testMeets = testMeets && bound->isResolvedBy(currTest);
        if (!bestMeets && !testMeets)
            return 0;
    }
    if (bestMeets == testMeets)
        return 0;
    // A bound that only an older version than the installed one meets is no
    // reason to downgrade: the usual order decides, and the clash that follows
    // explains the bound.
    const Package* meets = bestMeets ? currBest : currTest;
    for (const Package* installed : repository->findByName(meets->getName()))
        if (installed->getType() == 's' && meets->getVersion() < installed->getVersion())
            return 0;
    return bestMeets ? 1 : -1;
}

int PkgManager::dirPriority(Package* a, Package* b)
{
    if (a->getType() == 'd')
        throw internalError("PkgManager", 2374);
    if (b->getType() == 'd')
        throw internalError("PkgManager", 2375);
    if (a->getType() == 'z')
        throw internalError("PkgManager", 2377);
    if (b->getType() == 'z')
        throw internalError("PkgManager", 2378);
    if (a->getType() == b->getType())
        return 0;
    for (const Package::type_t type : {'s', 'b', 'u', 't'}) {
        if (a->getType() == type)
            return 1;
        if (b->getType() == type)
            return -1;
    }
    return 0;
}

int PkgManager::archPriority(Package* a, Package* b)
{
    const std::string first = a->getArch();
    const std::string second = b->getArch();
    if (first == second)
        return 0;
    const std::string system = getOsArch();
    if (first == system)
        return 1;
    if (second == system)
        return -1;
    if (system == "powerpc")
        return 0;
    if (!first.empty() && first[0] == 'i' && !second.empty() && second[0] == 'i')
        return first.compare(second);
    return 0;
}

std::string PkgManager::getOsArch() const
{
    if (osArch.empty())
        throw error(errkind::internal) << "os_arch is not defined in packages resolver";
    if (osArch == "i386")
        return "i686";
    return osArch;
}
