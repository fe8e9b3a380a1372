#include "resolver/repository.h"

#include "common/log.h"
#include "common/string_pool.h"
#include "resolver/package_relation.h"

const cpkgs_t& Repository::getObsoletedBy(Package* package)
{
    if (obsoletesStale)
        regenObsoletesCache();
    return relatedTo(obsoletesCache.get(), package);
}

const cpkgs_t& Repository::getObsoleters(Package* package)
{
    if (obsoletesStale)
        regenObsoletesCache();
    return relatedTo(obsoletedByCache.get(), package);
}

void Repository::regenObsoletesCache()
{
    LogRecord(2) << "(regen obsoletes cache) ";
    obsoletesCache.renew().clear();
    obsoletedByCache.renew().clear();
    // Fresh only once complete: a stop request in between leaves it stale.
    obsoletesStale = true;
    for (Package* package : pkgList.get())
        addObsoletesOf(package);
    obsoletesStale = false;
}

void Repository::addObsoletesOf(Package* package)
{
    // Where the package tool refuses it, a package obsoletes only what bears the
    // obsoleted name. A removal placeholder stands for removing one installed
    // package: it obsoletes nothing else, neither providers of the name nor
    // offered versions of it.
    const bool remover = package->getType() == 'd';
    const bool direct = !facts.obsoletesThroughProvides && !remover;
    for (unsigned i = 0; Dependency* obsolete = package->getObsolete(i); ++i) {
        const char* obsoletedName = nullptr;
        for (Dependency* provide : findProviders(obsolete)) {
            Package* owner = provide->getOwner();
            if (!obsolete->matches(provide) || owner->getName() == package->getName())
                continue;
            if (remover) {
                if (!obsoletedName)
                    obsoletedName = StringPool::intern(obsolete->getName().c_str());
                if (owner->getName() != obsoletedName || owner->getType() != 's')
                    continue;
            }
            if (direct) {
                if (!obsoletedName)
                    obsoletedName = StringPool::intern(obsolete->getName().c_str());
                if (owner->getName() != obsoletedName) {
                    LogRecord(2) << "Warning: ignore obsolete package " << *owner << " by package " << *package
                                 << " because it not supporting on this system" << std::endl;
                    continue;
                }
            }
            addRelation(obsoletesCache.edit(), obsoletedByCache.edit(), package, owner);
        }
    }
}
