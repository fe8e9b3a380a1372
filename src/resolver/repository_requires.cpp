#include "resolver/repository.h"

#include "common/log.h"
#include "progress/cancellation.h"
#include "resolver/dependency_text.h"
#include "resolver/package_relation.h"
#include "resolver/repository_store.h"

const cpkgs_t& Repository::getRequiredBy(Package* package)
{
    if (requiresStale)
        resolveRequires();
    return relatedTo(requiredByCache, package);
}

void Repository::resolveRequires()
{
    LogRecord(3) << "Resolve requires dependencies in repository." << std::endl;
    requiredByCache.clear();
    // A full rebuild: what was unresolved before may be satisfied now.
    unresolved.clear();
    // Fresh only once complete: a stop request in between leaves it stale.
    requiresStale = true;

    std::vector<Dependency*> candidates;
    for (std::size_t i = 0; i < pkgList.size(); ++i) {
        Package* package = pkgList[i];
        cancellation::checkPoint();
        unsigned j = 0;
        while (Dependency* requirement = package->getRequire(j)) {
            requirement->clearResolvers();
            candidates.clear();
            bool selfSatisfied = false;
            for (Dependency* provide : findProviders(requirement)) {
                if (!requirement->matches(provide))
                    continue;
                Package* owner = provide->getOwner();
                if (owner == package) {
                    selfSatisfied = true;
                    break;
                }
                // Another version of the package itself is no answer.
                if (owner->getName() != package->getName())
                    candidates.push_back(provide);
            }
            if (selfSatisfied) {
                // The next requirement moves to index j.
                package->removeRequire(j);
                store->adoptRequirement(requirement);
                continue;
            }
            if (!candidates.empty()) {
                for (Dependency* provide : candidates) {
                    requirement->addResolver(provide);
                    // Only this package's entries are added while it is
                    // examined, so a repeat is always the last entry.
                    cpkgs_t& requirers = requiredByCache[provide->getOwner()];
                    if (requirers.empty() || requirers.back() != package)
                        requirers.push_back(package);
                }
            } else {
                const std::string text = printed(requirement);
                if (!Dependency::isArtificial(text)) {
                    LogRecord(1) << "Warning: unresolved requires '" << text << "' from " << *package << std::endl;
                    if (package->getType() != 's' && !unresolved.count(package))
                        unresolved[package] = requirement;
                }
            }
            ++j;
        }
    }
    requiresStale = false;
}
