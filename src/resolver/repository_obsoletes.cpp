#include "resolver/repository.h"

#include "common/log.h"
#include "common/string_pool.h"
#include "resolver/package_relation.h"
#include "system/opsys.h"

namespace {

// On this vendor's systems the package tool does not let a package obsolete
// another through a capability the other only provides. Once seen, the rule
// holds for the rest of the process.
bool suseRuleOn = false;

bool suseRule()
{
    if (!suseRuleOn && Opsys().vendor() == "SuSE") {
        suseRuleOn = true;
        LogRecord(2) << "Warning: SuSE have patched rpm so obsoletes to virtual provides doesn't work."
                     << " Both distributions' issue trackers have reports on the matter." << std::endl;
    }
    return suseRuleOn;
}

} // namespace

const cpkgs_t& Repository::getObsoletedBy(Package* package)
{
    if (obsoletesStale)
        regenObsoletesCache();
    return relatedTo(obsoletesCache, package);
}

const cpkgs_t& Repository::getObsoleters(Package* package)
{
    if (obsoletesStale)
        regenObsoletesCache();
    return relatedTo(obsoletedByCache, package);
}

void Repository::regenObsoletesCache()
{
    LogRecord(2) << "(regen obsoletes cache) ";
    obsoletesCache.clear();
    obsoletedByCache.clear();
    // Fresh only once complete: a stop request in between leaves it stale.
    obsoletesStale = true;
    for (Package* package : pkgList)
        addObsoletesOf(package);
    obsoletesStale = false;
}

void Repository::addObsoletesOf(Package* package)
{
    const bool direct = suseRule() && package->getType() != 'd';
    for (unsigned i = 0; Dependency* obsolete = package->getObsolete(i); ++i) {
        const char* obsoletedName = nullptr;
        for (Dependency* provide : findProviders(obsolete)) {
            Package* owner = provide->getOwner();
            if (!obsolete->matches(provide) || owner->getName() == package->getName())
                continue;
            if (direct) {
                if (!obsoletedName)
                    obsoletedName = StringPool::intern(obsolete->getName().c_str());
                if (owner->getName() != obsoletedName) {
                    LogRecord(2) << "Warning: ignore obsolete package " << *owner << " by package " << *package
                                 << " because it not supporting on this system" << std::endl;
                    continue;
                }
            }
            addRelation(obsoletesCache, obsoletedByCache, package, owner);
        }
    }
}
