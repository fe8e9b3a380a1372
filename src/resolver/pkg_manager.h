#ifndef BRIM_RESOLVER_PKG_MANAGER_H
#define BRIM_RESOLVER_PKG_MANAGER_H

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "packages/package.h"
#include "resolver/listed_requirements.h"
#include "resolver/pointer_map.h"
#include "resolver/reason.h"

#include "packages/dependency.h"

class Repository;

// Requirements compared by value: the same name, relation and version.
struct DependencyValueHash {
    std::size_t operator()(const Dependency* d) const { return static_cast<std::size_t>(d->hash()); }
};
struct DependencyValueEqual {
    bool operator()(const Dependency* a, const Dependency* b) const { return a->equals(b); }
};
typedef std::unordered_set<Dependency*, DependencyValueHash, DependencyValueEqual> dependency_value_set;

// The package dependency resolver: grows a start list, in place, into the
// necessary list (the start packages and everything they need), settling
// clashes by black-listing the losers, repairing what new packages break on
// the installed system, and explaining failures.
//
// One resolver per resolution. It does not own the repository, the list it is
// given, nor any package; requirements and placeholders it makes itself live
// in its own arena (`made`) and die with it, except those the repository
// adopts. Trial resolvers work on copies of the repository (which share the
// package objects) and of the list.
//
// Failures: `error` (class 5 "dependencies" for what the operator must know;
// internal errors for misuse); `unhappy` ends a pass after black-listing and is
// caught by the pass loop only. A stop request ends a resolution with the
// cancellation exception.
//
// Threads: none of its own, no locks; one resolution at a time per process
// (trial resolutions nest inside, never beside).
class PkgManager {
public:
    struct Settings {
        std::int32_t mode = 1;  // every caller passes 1
        bool upgradeSystemPackages = false;
        bool forceRemovePackagesTree = false;
    };

    struct Counts {
        std::int32_t installCount = 0;
        std::int32_t upgradeCount = 0;
        std::int32_t removeCount = 0;
        std::int64_t size = 0;
    };
    struct Statistics {
        Counts vendor;   // type 'u'
        Counts product;  // type 'b'
        Counts total;
    };

    // Ends a pass after black-listing; thrown by value.
    class unhappy {};

    // Copies the list into the start list; `necessary` must outlive the resolver.
    PkgManager(Repository* repository, cpkgs_t* necessary, const Settings& settings);
    ~PkgManager();

    // Main loop and its steps.
    void findNecessaryPackages(bool incremental);
    void findRequiredFor(Package* package);
    // Forgets which requirements were resolved, for a caller that starts its
    // own resolution again after `unhappy`; the black list stays.
    void clearResolved() { resolvedDeps.clear(); }
    void resolveDefferedDependencies();
    bool appendNecessaryPackage(Package* package);
    void appendToNecessary(Package* package);
    void addDeferred(Dependency* requirement);
    bool isBlack(Package* package, bool quiet);
    static void dumpList(int level, const cpkgs_t& list);

    // Choice among resolvers.
    bool selectBestResolvers(Dependency* requirement, int level, bool force);
    // `requirement` is the one being resolved; the candidates share a name.
    int cmpPriority(const Dependency* requirement, Package* currBest, Package* currTest);
    int dirPriority(Package* a, Package* b);
    int archPriority(Package* a, Package* b);
    std::string getOsArch() const;
    int smartGravity(Dependency* requirement, Package* currBest, Package* currTest, int level);
    int trialCompare(Package* currBest, Package* currTest);

    // Mode solutions.
    bool obsoleteModeSolution(Package* replaced);
    bool upgradeModeSolution(Package* newer);
    bool archModeSolution(Dependency* requirement, Package* necessaryPackage);
    bool replaceModeSolution(Dependency* requirement, Package* replaced, Package* replacing);
    void removeModeSolution(Package* installed);
    void scheduleRemoval(const std::string& name);

    // Black list.
    bool isRequested(Package* package) const;
    void addRequested(const cpkgs_t& list);
    void addBlackPackage(Package* package, const reason_ptr& reason);
    void appendBlackPackage(Package* package, const reason_ptr& reason);
    void blackSamePackages(PointerMap<Package*, reason_ptr>& newBlacks, Package* package, const reason_ptr& reason);
    [[noreturn]] void blackListMasterAndThrowUnhappy(Dependency* requirement);
    void blackListUnresolved();
    int selectBlackPackage(Package* first, Package* second, const reason_ptr& reason);
    Package* findNewerNonBlackPackage(Package* package);

    // Indirect checks.
    void findIndirectHardwiredDeps(Package* package);
    void checkHardwired(Package* necessaryPackage, Package* older, Package* requirer);
    void findIndirectObsoletes(Package* package);
    void findIndirectConflicts(Package* package);
    void findIndirectBackConflicts(Package* package);
    void findIndirectArchDeps(Package* package);
    static bool isCompatibleArch(const std::string& a, const std::string& b);
    bool dependsOnlyOn(Package* newer, Package* obsoleted);
    bool conflictsWithSystemOrNecessary(Package* package);
    unsigned countMissingDependencies(Package* package);

    // Reasons and report. The explanations append entries (each ending with a
    // line end) to the problem list; a package without a black-list entry only
    // logs. They throw nothing of their own.
    void explainProblem(Package* package, std::set<Package*>& visited);
    void explainClash(Package* a, Package* b);
    // The report head and the first three entries, for the operator.
    std::string reportProblems() const;
    // Counts the necessary list; installed packages are never counted.
    void getStatistics(Statistics& statistics) const;

    // Caller-set state (see the class comment of each caller).
    std::int32_t directLevel;
    std::string osArch;

    const std::vector<std::string>& getProblems() const { return problems; }

private:
    // Tests put entries on the black list directly.
    friend class PkgManagerReportTest;

    PkgManager(const PkgManager&) = delete;
    PkgManager& operator=(const PkgManager&) = delete;

    Repository* repository;
    cpkgs_t* necessary;
    Settings settings;
    cpkgs_t startList;
    // The candidate of an incremental resolution, or null.
    Package* remembered = nullptr;
    cpkgs_t requested;
    std::deque<Dependency*> deferred;
    // Requirements resolved in this pass, by value.
    dependency_value_set resolvedDeps;
    // Insertion-ordered, so that the same input gives the same result anywhere.
    PointerMap<Package*, reason_ptr> blackList;
    std::vector<std::string> problems;
    // Requirements and placeholders this resolver made.
    std::vector<DependencyPtr> made;

    // pkg_manager_loop.cpp, pkg_manager_black.cpp, pkg_manager_black_select.cpp
    friend class PkgManagerLoopTest;
    friend class PkgManagerBlackTest;
    // Same name, equal version, equal arch text: one package offered twice.
    static bool samePackage(const Package* a, const Package* b)
    {
        return a->getName() == b->getName() && a->getVersion() == b->getVersion() &&
               std::strcmp(a->getArch(), b->getArch()) == 0;
    }
    // Puts `newer` in the place of a start package for good (once: it only
    // leaves when `newer` is listed already).
    void replaceInStartList(Package* package, Package* newer);
    // `requested` and `startList` by address, for isRequested; rebuilt on the
    // first question after either list changed.
    mutable std::unordered_set<const Package*> requestedIndex;
    mutable bool requestedIndexStale = true;

    // pkg_manager_modes.cpp
    friend class PkgManagerModesTest;
    // Puts a requirement this resolver made into `made`; returns it.
    Dependency* keepMade(Dependency* requirement);
    // Offers the requirement to the choice now, deferring it when that fails;
    // true.
    bool handOver(Dependency* requirement);

    // pkg_manager_indirect.cpp
    // Whether every requirement of `newer` has a usable resolver other than
    // another package of the necessary package's name.
    bool isUsableUpgrade(Package* newer, Package* necessaryPackage);
    // Whether a necessary package other than `old` resolves the requirement.
    bool providedByNecessary(Dependency* requirement, Package* old);
    // Whether a necessary package not installed obsoletes `requirer`.
    bool obsoletedByNecessary(Package* requirer);
    // The conflict repairs: a newer version of `installed` that `package` does
    // not conflict with, else an obsoleter of it.
    bool upgradeOrObsoleter(Package* package, Package* installed);

    // pkg_manager_predicates.cpp
    // The packages that `package` conflicts with, then those that conflict
    // with it (a copy: a clash's trials may rebuild the indexes).
    cpkgs_t conflictingEitherWay(Package* package);

    // scenario_test.cpp
    friend class ScenarioRun;

    // pkg_manager_choice.cpp, pkg_manager_priority.cpp, pkg_manager_gravity.cpp
    friend class PkgManagerChoiceTest;
    // The package of `packages` listed first in the repository.
    Package* firstInRepository(const cpkgs_t& packages) const;
    // 1 or -1 when only one of the two meets every versioned requirement of
    // the listed packages on the name `requirement` names, unless that one is
    // older than an installed version; else 0.
    int listedRequirementsPriority(const Dependency* requirement, Package* currBest, Package* currTest);
    ListedRequirements listedRequirements;
    int installedGravity(Package* currBest, Package* currTest);
    int providedVersionGravity(Dependency* requirement, Package* currBest, Package* currTest);
    // Resolves the list with `candidate` appended in a trial resolver; false
    // when that fails with a dependency error (other errors pass on).
    bool trialResolves(Package* candidate, Statistics& statistics);
};

// Names of the "preferred_packages" sections of the build descriptors; filled
// by the build loader, read by the choice among resolvers; process-wide.
std::set<std::string>& preferredPackages();

#endif
