#include "packages/dependency_logical.h"
#include "packages/version.h"

// Two versioned expressions of one name match when the version ranges they
// describe share a point. An absent epoch counts as 0 here, and a side without
// a release matches any release of the other side.

namespace {

enum { flagEqual = 1, flagLess = 2, flagGreater = 4 };

int flagsOf(DependencyLogical::relation_t relation)
{
    switch (relation) {
    case DependencyLogical::REL_EQ: return flagEqual;
    case DependencyLogical::REL_LT: return flagLess;
    case DependencyLogical::REL_LE: return flagLess | flagEqual;
    case DependencyLogical::REL_GE: return flagGreater | flagEqual;
    case DependencyLogical::REL_GT: return flagGreater;
    default: return 0;
    }
}

// The order of a against b, read by sign only.
int sense(const Version& a, const Version& b)
{
    int result = 0;
    if (a.hasEpoch && b.hasEpoch)
        result = a.compareEpoch(b);
    else if (a.hasEpoch)
        result = a.epoch != 0 ? 1 : 0;
    else if (b.hasEpoch)
        result = b.epoch != 0 ? -1 : 0;
    if (result != 0)
        return result;
    result = a.compareVersion(b);
    if (result == 0 && !a.release.empty() && !b.release.empty())
        result = a.compareRelease(b);
    return result;
}

} // namespace

bool DependencyLogical::matches(const Dependency* other) const
{
    const DependencyLogical* b = dynamic_cast<const DependencyLogical*>(other);
    if (!b || b->name != name)
        return false;
    if (!version || !b->version)
        return true;

    const int order = sense(*version, *b->version);
    const int flagsA = flagsOf(getRelation());
    const int flagsB = flagsOf(b->getRelation());
    if (order < 0)
        return (flagsA & flagGreater) || (flagsB & flagLess);
    if (order > 0)
        return (flagsA & flagLess) || (flagsB & flagGreater);
    return (flagsA & flagsB) != 0;
}
