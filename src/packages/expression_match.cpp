#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version.h"

// Two versioned expressions of one name match when the version ranges they
// describe share a point. An absent epoch counts as 0 here, and a side without
// a release matches any release of the other side.

namespace {

enum { flagEqual = 1, flagLess = 2, flagGreater = 4 };

int flagsOf(int relation)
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

bool ExpressionPool::matches(std::uint32_t a, std::uint32_t b)
{
    if (!a || !b)
        return false;
    // Every relation describes a range that overlaps itself.
    if (a == b)
        return true;
    if (!sameName(a, b))
        return false;
    const Version* versionA = versionOf(a);
    const Version* versionB = versionOf(b);
    if (!versionA || !versionB)
        return true;

    const int order = sense(*versionA, *versionB);
    const int flagsA = flagsOf(relationOf(a));
    const int flagsB = flagsOf(relationOf(b));
    if (order < 0)
        return (flagsA & flagGreater) || (flagsB & flagLess);
    if (order > 0)
        return (flagsA & flagLess) || (flagsB & flagGreater);
    return (flagsA & flagsB) != 0;
}

void ExpressionPool::prefetchVersionText(std::uint32_t id)
{
    if (!id)
        return;
    if (const Version* version = versionOf(id))
        __builtin_prefetch(version->version.c_str());
}
