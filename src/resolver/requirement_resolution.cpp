#include "resolver/requirement_resolution.h"

#include "packages/dependency.h"
#include "packages/package.h"

ResolverList RequirementResolution::resolversOf(const Dependency* requirement) const
{
    const std::uint32_t group = groups.find(requirement);
    if (group == RequirementGroups::none)
        return ResolverList();
    return groups.resolversOf(group, requirement->getOwner()->getName());
}
