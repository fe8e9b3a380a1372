#include "resolver/repository.h"

#include <sstream>
#include <unordered_map>

#include "common/log.h"
#include "packages/expression_pool.h"
#include "packages/resolution_table.h"
#include "progress/cancellation.h"
#include "resolver/dependency_text.h"
#include "resolver/repository_store.h"
#include "resolver/pending_requirers.h"
#include "resolver/requirement_groups.h"
#include "resolver/requirement_resolution.h"

PackageRange Repository::getRequiredBy(Package* package)
{
    if (requiresStale)
        resolveRequires();
    if (requirersToGroup) {
        requirersToGroup->handTo(requiredByCache.renew());
        requirersToGroup.reset();
    }
    return requiredByCache.get().find(package);
}

void Repository::resolveRequires()
{
    LogRecord(3) << "Resolve requires dependencies in repository." << std::endl;
    requirersToGroup.reset();
    requiredByCache.renew().clear();
    // A full rebuild: what was unresolved before may be satisfied now.
    unresolved.clear();
    // Fresh only once complete: a stop request in between leaves it stale.
    requiresStale = true;

    std::shared_ptr<const PendingRequirers> requirers;
    {
        // Many packages state the same expressions: each is looked up once, and
        // printed once when nothing satisfies it. The groups of all
        // requirements are numbered first, so that the new ones are looked up
        // together.
        const cpkgs_t& packages = pkgList.get();
        // Kept for the requirements it resolves: they ask it for their
        // resolvers (resolution_table.h).
        std::unique_ptr<RequirementResolution> made = std::make_unique<RequirementResolution>(packages.size());
        RequirementGroups& groups = made->groups;
        const std::uint32_t resolution = ResolutionTable::add(std::move(made));
        store->holdResolution(resolution);
        for (const Package* package : packages) {
            cancellation::checkPoint();
            for (unsigned j = 0; const Dependency* requirement = package->getRequire(j); ++j)
                groups.number(requirement);
        }
        if (groups.hasNew()) {
            if (providesStale)
                updateProvidesCache();
            groups.matchNew(providesCache.get());
        }
        struct Unmatched {
            std::string text;
            bool artificial = false;
            bool known = false;
        };
        // By group; few expressions stay unmatched.
        std::unordered_map<std::uint32_t, Unmatched> unmatched;
        std::ostringstream warningText;  // reused for every warning
        for (std::size_t i = 0; i < packages.size(); ++i) {
            Package* package = packages[i];
            cancellation::checkPoint();
            package->useResolution(resolution);
            unsigned j = 0;
            while (Dependency* requirement = package->getRequire(j)) {
                const std::uint32_t group = groups.number(requirement);
                const RequirementGroups::Matches matches = groups.matchesOf(group);
                bool selfSatisfied = false;
                for (const RequirementGroups::Match& match : matches) {
                    if (match.owner() == package) {
                        selfSatisfied = true;
                        break;
                    }
                }
                if (selfSatisfied) {
                    requirement->clearResolvers();
                    // The next requirement moves to index j.
                    package->removeRequire(j);
                    store->adoptRequirement(requirement);
                    continue;
                }
                // The resolution answers through the owner; one listed by
                // another package keeps a list of its own.
                const bool owned = requirement->getOwner() == package;
                if (owned)
                    requirement->useOwnersResolution();
                else
                    requirement->clearResolvers();
                bool resolved = false;
                const char* name = package->getName();
                for (RequirementGroups::Match& match : matches) {
                    // Another version of the package itself is no answer.
                    if (match.ownerName == name)
                        continue;
                    resolved = true;
                    if (!owned)
                        requirement->addResolver(match.provide);
                }
                if (!resolved) {
                    Unmatched& expression = unmatched[group];
                    if (!expression.known) {
                        expression.text = printed(requirement);
                        expression.artificial = Dependency::isArtificial(expression.text);
                        expression.known = true;
                    }
                    if (!expression.artificial) {
                        // Made in one stream kept for all and written at once:
                        // a universe has thousands, not even formatted when no
                        // log takes them.
                        LogRecord record(1);
                        if (record.wanted()) {
                            warningText.str(std::string());
                            warningText << "Warning: unresolved requires '" << expression.text << "' from "
                                        << *package << '\n';
                            record.write(record.level(), warningText.str());
                        }
                        if (package->getType() != 's' && !unresolved.count(package))
                            unresolved[package] = requirement;
                    }
                }
                ++j;
            }
        }
        store->retireBefore(resolution);
        // Gathered on the relation's first use: a resolution whose result is
        // only read through the resolvers does without.
        requirers = std::make_shared<const PendingRequirers>(pkgList.share(), resolution);
    }
    requirersToGroup = std::move(requirers);
    requiresStale = false;
}
