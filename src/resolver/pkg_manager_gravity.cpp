// The order among candidates of different names, by level.
#include <string>

#include "common/error.h"
#include "common/log.h"
#include "packages/dependency.h"
#include "packages/dependency_logical.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "resolver/trial_depth.h"

namespace {

int decided(int result, const char* line)
{
    LogRecord(3) << line << "\n";
    return result;
}

bool nameListed(const cpkgs_t& list, const Package* package)
{
    for (const Package* listed : list)
        if (listed->getName() == package->getName())
            return true;
    return false;
}

// Whether the list schedules the removal of every package of `package`'s name.
bool removing(const cpkgs_t& list, const Package* package)
{
    for (const Package* listed : list) {
        if (listed->getType() != 'd')
            continue;
        const Dependency* obsolete = listed->getObsolete(0);
        if (obsolete && obsolete->getName() == package->getName())
            return true;
    }
    return false;
}

// The first provide of `package` with a version that `requirement` matches.
const DependencyLogical* satisfyingVersionedProvide(const Dependency* requirement, const Package* package)
{
    for (unsigned i = 0; const Dependency* provide = package->getProvide(i); ++i) {
        const DependencyLogical* logical = DependencyLogical::cast(provide);
        if (logical && logical->hasVersion() && requirement->matches(logical))
            return logical;
    }
    return nullptr;
}

unsigned requirementCount(const Package* package)
{
    unsigned count = 0;
    while (package->getRequire(count))
        ++count;
    return count;
}

} // namespace

int PkgManager::smartGravity(Dependency* requirement, Package* currBest, Package* currTest, int level)
{
    const bool bestListed = nameListed(*necessary, currBest);
    const bool testListed = nameListed(*necessary, currTest);
    if (bestListed && !testListed)
        return decided(1, "      select currBest: it is already in necessaryList.");
    if (testListed && !bestListed)
        return decided(-1, "      reject currBest: currTest is already in necessaryList.");

    if (level <= 1)
        return 0;
    if (level == 2)
        return installedGravity(currBest, currTest);
    if (level == 3) {
        const bool bestPreferred = preferredPackages().count(currBest->getName()) != 0;
        const bool testPreferred = preferredPackages().count(currTest->getName()) != 0;
        if (bestPreferred && !testPreferred)
            return decided(1, "      select currBest: it is a preferred package.");
        if (testPreferred && !bestPreferred)
            return decided(-1, "      reject currBest: currTest is a preferred package.");
        return 0;
    }
    if (level == 4)
        return trialCompare(currBest, currTest);
    return providedVersionGravity(requirement, currBest, currTest);
}

int PkgManager::installedGravity(Package* currBest, Package* currTest)
{
    const bool bestInstalled = repository->findInstalled(currBest->getName()) != nullptr;
    const bool testInstalled = repository->findInstalled(currTest->getName()) != nullptr;
    if (!bestInstalled && testInstalled) {
        if (removing(*necessary, currTest))
            return decided(1, "      select currBest: currTest is obsoleted and installed.");
        return decided(-1, "      reject currBest: currTest has some version already installed.");
    }
    if (bestInstalled && !testInstalled) {
        if (removing(*necessary, currBest))
            return decided(-1, "      reject currBest: currBest is obsoleted and installed.");
        return decided(1, "      select currBest: it has some version already installed.");
    }
    if (bestInstalled && testInstalled) {
        if (removing(*necessary, currTest))
            return decided(1, "      select currBest: currTest is obsoleted and installed.");
        if (removing(*necessary, currBest))
            return decided(-1, "      reject currBest: currBest is obsoleted and installed.");
    }

    const bool bestConflicts = conflictsWithSystemOrNecessary(currBest);
    const bool testConflicts = conflictsWithSystemOrNecessary(currTest);
    if (bestConflicts && !testConflicts)
        return decided(-1, "      reject currBest: currBest conflicts with system or necessary package.");
    if (testConflicts && !bestConflicts)
        return decided(1, "      select currBest: currTest conflicts with system or necessary package.");

    const unsigned bestMissing = countMissingDependencies(currBest);
    const unsigned testMissing = countMissingDependencies(currTest);
    if (bestMissing == 0 && testMissing != 0)
        return decided(1, "      select currBest: we can install it without any packages.");
    if (testMissing == 0 && bestMissing != 0)
        return decided(-1, "      reject currBest: we can install currTest without any packages.");
    return 0;
}

int PkgManager::providedVersionGravity(Dependency* requirement, Package* currBest, Package* currTest)
{
    if (DependencyLogical::cast(requirement)) {
        const DependencyLogical* best = satisfyingVersionedProvide(requirement, currBest);
        const DependencyLogical* test = satisfyingVersionedProvide(requirement, currTest);
        int result = 0;
        if (best && !test)
            result = 1;
        else if (test && !best)
            result = -1;
        else if (best && test)
            result = best->getVersion().compare(test->getVersion());
        if (result > 0)
            return decided(1, "      select currBest: satisfying logical provide has higher version.");
        if (result < 0)
            return decided(-1, "      reject currBest: satisfying logical provide of currTest has higher version.");
    }

    const unsigned bestCount = requirementCount(currBest);
    const unsigned testCount = requirementCount(currTest);
    if (bestCount < testCount)
        return decided(1, "      select currBest: currTest has more dependencies.");
    if (bestCount > testCount)
        return decided(-1, "      reject currBest: currTest has less dependencies.");
    return 0;
}

int PkgManager::trialCompare(Package* currBest, Package* currTest)
{
    // Outside the trials: reaching the depth limit is this comparison's own
    // failure, which the trial one level up takes as its branch's.
    TrialDepth guard(currBest, currTest);

    Statistics best;
    if (!trialResolves(currBest, best)) {
        LogRecord(3) << "      reject currBest by resolving of branch error.\n";
        return -1;
    }
    Statistics test;
    if (!trialResolves(currTest, test)) {
        LogRecord(3) << "      select currBest by resolving of currTest branch error.\n";
        return 1;
    }

    if (best.vendor.removeCount < test.vendor.removeCount)
        return decided(1, "      select currBest: less packages to remove.");
    if (best.vendor.removeCount > test.vendor.removeCount)
        return decided(-1, "      reject currBest: more packages to remove.");
    if (best.vendor.installCount < test.vendor.installCount)
        return decided(1, "      select currBest: less packages to install.");
    if (best.vendor.installCount > test.vendor.installCount)
        return decided(-1, "      reject currBest: more packages to install.");
    return 0;
}

bool PkgManager::trialResolves(Package* candidate, Statistics& statistics)
{
    Repository repositoryCopy(*repository);
    cpkgs_t list(*necessary);
    list.push_back(candidate);
    PkgManager trial(&repositoryCopy, &list, settings);
    trial.blackList = blackList;
    trial.osArch = osArch;
    // The trial's list is this one and the candidate: the requirements read
    // so far serve both.
    trial.listedRequirements.inherit(listedRequirements, *necessary);
    try {
        trial.findNecessaryPackages(true);
    } catch (const error& failure) {
        if (failure.getClass() != error::e_dependencies)
            throw;
        return false;
    }
    trial.getStatistics(statistics);
    return true;
}
