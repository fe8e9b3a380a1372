#include "resolver/pending_requirers.h"

#include <utility>

#include "common/error.h"
#include "common/huge_page_allocator.h"
#include "packages/resolution_table.h"
#include "progress/cancellation.h"
#include "resolver/requirement_resolution.h"
#include "resolver/requirer_lists.h"

PendingRequirers::PendingRequirers(std::shared_ptr<const cpkgs_t> packages_, std::uint32_t resolution_)
    : packages(std::move(packages_)), resolution(resolution_)
{
    ResolutionTable::acquire(resolution);
}

PendingRequirers::~PendingRequirers()
{
    ResolutionTable::release(resolution);
}

void PendingRequirers::handTo(PackageGroups& requiredBy) const
{
    const RequirementResolution* found = dynamic_cast<const RequirementResolution*>(ResolutionTable::get(resolution));
    if (!found)
        throw internalError("PendingRequirers", __LINE__);
    const RequirementGroups& groups = found->groups;
    RequirerLists requirers(packages);
    // A match is numbered once at most, on its first requirer.
    requirers.reserve(groups.matchCount());
    HugeVector<std::uint32_t> numbers(groups.matchCount(), 0);  // + 1
    for (std::size_t i = 0; i < packages->size(); ++i) {
        const Package* package = (*packages)[i];
        cancellation::checkPoint();
        const char* name = package->getName();
        for (unsigned j = 0; const Dependency* requirement = package->getRequire(j); ++j) {
            const std::uint32_t group = groups.find(requirement);
            if (group == RequirementGroups::none)
                continue;
            for (const RequirementGroups::Match& match : groups.matchesOf(group)) {
                // Another version of the package itself is no answer.
                if (match.ownerName == name)
                    continue;
                std::uint32_t& number = numbers[groups.placeOf(match)];
                if (!number)
                    number = requirers.number(match.owner()) + 1;
                requirers.add(number - 1, static_cast<std::uint32_t>(i));
            }
        }
    }
    requirers.handTo(requiredBy);
}
