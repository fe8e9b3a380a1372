#ifndef BRIM_RESOLVER_REPOSITORY_H
#define BRIM_RESOLVER_REPOSITORY_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "packages/package.h"
#include "resolver/copy_on_write.h"
#include "resolver/package_groups.h"
#include "resolver/package_relation.h"
#include "resolver/pointer_map.h"
#include "resolver/provides_index.h"
#include "resolver/system_facts.h"

class PendingRequirers;
class Source;
class Version;

// Every package a run knows: installed ones, those the sources offer and the
// resolver's placeholders, with the indexes the resolver and the installers
// query. Each index is rebuilt by the first query after the package list
// changed, and is marked fresh only once its rebuild is complete.
//
// Packages are owned by a store that copies of the repository share (the
// resolver's trial copies see the same package objects); the store frees them
// when the last repository sharing it ends. A package that leaves the list
// (withdrawn by a source, replaced by a newer record, dropped by
// keepInstalledOnly) stays alive until then, so pointers held elsewhere, and
// index entries not yet rebuilt, stay valid for the run. A package belongs to
// one repository (and its copies) only.
//
// Lookup results are references into an index: valid until the next change
// of the list followed by a query that rebuilds that index.
//
// A copy shares the indexes of the original until either changes or rebuilds
// one (copy-on-write), so copying costs about the package list itself.
//
// The rules that depend on the machine come from the SystemFacts given at
// construction (the driver's factsOfRunningSystem); copies keep them.
class Repository {
public:
    // What addFromCache does with a record equal in name, version and arch to
    // a listed package.
    typedef int dups_mode_t;
    enum {
        DUPS_APPEND = 0,               // no test: every record is appended
        DUPS_KEEP = 1,                 // keep the listed package, drop the new one
        DUPS_REPLACE_SAME_SOURCE = 2,  // replace it only when from the same source
        DUPS_REPLACE = 3               // (as any other value) replace it
    };

    // The provides of one key, in the order of the package list; the caller
    // tests versions with Dependency::matches.
    struct ProvidesRange {
        ProvidesIndex::const_iterator first;
        ProvidesIndex::const_iterator last;
        ProvidesIndex::const_iterator begin() const { return first; }
        ProvidesIndex::const_iterator end() const { return last; }
        bool empty() const { return first == last; }
    };

    explicit Repository(const SystemFacts& facts = SystemFacts());
    // A copy has its own list and indexes and shares the package objects;
    // the indexes are shared until one side changes them.
    Repository(const Repository& other);
    Repository& operator=(const Repository& other);
    ~Repository();

    // Drivers: every registered source loads its brief list, or its brief and
    // full information, at most once; a source's error passes unchanged.
    void readBriefInfo();
    void readFullInfo();

    // Sources: add packages under `source`; the repository takes ownership.
    // Reads package records up to the end of `stream`; a bad record raises the
    // package-cache error, keeping what was read before it.
    void addFromCache(FILE* stream, Package::type_t type, dups_mode_t dups, Source* source);
    // False, and no change, when the package is already listed.
    bool addPackage(Package* package, Source* source);

    // Installer back ends.
    // Takes every package not of type 's' out of the list.
    void keepInstalledOnly();
    // Takes the packages of type 'z' out of the list (into the graveyard);
    // the indexes are left as they are.
    void removeDeletedPackages();
    // The placeholder (type 'd') that obsoletes every package of `name`; one
    // per name.
    Package* addRemoverFor(const std::string& name);
    // Has the sources of the remote packages of `list` fetch them.
    void downloadPackages(const cpkgs_t& list);
    // The installed version of `name` from the first installed-package source
    // that can ask the system; empty without one.
    std::string getPkgVersionFromSystemDirectly(const std::string& name);

    // Lookups. Names given as `const char*` must be interned.
    PackageRange findByName(const char* name);
    Package* findNewest(const std::string& name);
    Package* findBest(const std::string& name, const Package::Predicate& predicate);
    Package* findInstalled(const char* name);
    Package* find(const char* name, const Version& version, const char* arch);
    ProvidesRange findProviders(const Dependency* dependency);
    PackageRange getRequiredBy(Package* package);
    const cpkgs_t& getConflicts(Package* package);
    const cpkgs_t& getConflictedBy(Package* package);
    bool isConflicting(Package* package, Package* other);
    const cpkgs_t& getObsoletedBy(Package* package);
    const cpkgs_t& getObsoleters(Package* package);

    // Resolves every requirement against the provides now, stale or not.
    void resolveRequires();

    // The packages in the order of addition.
    const cpkgs_t& getPackages() const { return pkgList.get(); }
    // Per package that is not installed: its first requirement nothing satisfies.
    const PointerMap<Package*, Dependency*>& getUnresolved() const { return unresolved; }
    // Ordered by address; the order carries no meaning.
    // The live sources of this repository and its copies.
    const std::set<Source*>& getSources() const;
    // Packages taken out of the list by removeDeletedPackages.
    const std::set<Package*>& getDeletedPackages() const { return deletedPackages; }
    const SystemFacts& getFacts() const { return facts; }

private:
    friend class Source;

    // Owns every package ever listed in any of the repositories sharing it,
    // and knows their live sources.
    class PackageStore;

    // Position in pkgList, or `unlisted` for a package that left it.
    typedef PointerMap<const Package*, std::size_t> listed_t;
    static const std::size_t unlisted = static_cast<std::size_t>(-1);

    // Source bookkeeping.
    void registerSource(Source* source);
    void unregisterSource(Source* source);
    // Clears a destroyed source from the packages that still name it; its
    // packages have all left the list by then.
    void forgetSource(Source* source);

    void markAllStale();
    void appendListed(Package* package);
    void reindexListed();
    // Makes the positions again when a load of many records left them behind.
    void freshPositions();

    void updateNamesCache();
    void updateProvidesCache();
    void regenConflictsCache();
    void regenObsoletesCache();
    void addConflictsOf(Package* package);
    void addFileConflictsOf(Package* package);
    void addObsoletesOf(Package* package);

    SystemFacts facts;
    // Shared with copies, and with what a resolution of requirements keeps of
    // the listed order, until changed.
    CopyOnWrite<cpkgs_t> pkgList;
    // In the order found, so that what is black-listed first does not depend
    // on addresses.
    PointerMap<Package*, Dependency*> unresolved;
    std::set<Package*> deletedPackages;
    std::map<std::string, Package*> removers;
    CopyOnWrite<PackageGroups> requiredByCache;
    // What the last resolution of requirements leaves for requiredByCache
    // until it is first asked for; null once grouped, or before a resolution.
    std::shared_ptr<const PendingRequirers> requirersToGroup;
    CopyOnWrite<package_relation_t> conflictsCache;
    CopyOnWrite<package_relation_t> conflictedByCache;
    CopyOnWrite<package_relation_t> obsoletesCache;
    CopyOnWrite<package_relation_t> obsoletedByCache;
    CopyOnWrite<PackageGroups> namesCache;
    CopyOnWrite<ProvidesIndex> providesCache;

    bool requiresStale;
    bool conflictsStale;
    bool obsoletesStale;
    bool namesStale;
    bool providesStale;

    // Position of each listed package in pkgList. A load of many records
    // appends without them; they are made again on the next need.
    CopyOnWrite<listed_t> listed;
    bool listedStale;
    std::shared_ptr<PackageStore> store;
};

#endif
