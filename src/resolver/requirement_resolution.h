#ifndef BRIM_RESOLVER_REQUIREMENT_RESOLUTION_H
#define BRIM_RESOLVER_REQUIREMENT_RESOLUTION_H

#include <cstddef>

#include "packages/resolution_table.h"
#include "resolver/requirement_groups.h"

// What one resolution of requirements found, kept for the requirements it
// resolved: the groups of their expressions and the provides that match each
// (requirement_groups.h). A requirement's resolvers are its group's matches
// but those of packages named as its owner.
//
// Made by the repository, numbered in the ResolutionTable and held by the
// packages it resolved and by their store. Holds pointers it does not own.
class RequirementResolution : public ResolverSource {
public:
    explicit RequirementResolution(std::size_t packages) : groups(packages) {}

    ResolverList resolversOf(const Dependency* requirement) const override;

    RequirementGroups groups;
};

#endif
