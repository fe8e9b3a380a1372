#include "resolver/package_groups.h"

#include <algorithm>

#include "common/error.h"

bool operator==(const PackageRange& range, const cpkgs_t& packages)
{
    return range.size() == packages.size() && std::equal(range.begin(), range.end(), packages.begin());
}

void PackageGroups::clear()
{
    groups.clear();
    packages.clear();
    entries = 0;
}

std::uint32_t PackageGroups::take(const void* key, std::uint32_t count)
{
    if (entries + count > 0xFFFFFFFFu)
        throw internalError("PackageGroups", __LINE__);
    const std::uint32_t number = groups.placeOf(key);
    groups.valueAt(number).count += count;
    entries += count;
    return number;
}

void PackageGroups::arrange()
{
    packages.resize(entries);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Group& group = groups.valueAt(i);
        group.first = next;
        next += group.count;
    }
}

void PackageGroups::settle()
{
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Group& group = groups.valueAt(i);
        group.first -= group.count;
    }
}

PackageRange PackageGroups::find(const void* key) const
{
    const Group* group = groups.find(key);
    if (!group)
        return PackageRange{nullptr, nullptr};
    Package* const* first = packages.data() + group->first;
    return PackageRange{first, first + group->count};
}

Package** PackageGroups::findToReplace(const void* key, std::size_t& count)
{
    const PackageRange range = find(key);
    count = range.size();
    return range.empty() ? nullptr : packages.data() + (range.first - packages.data());
}

void PackageGroups::dropRepeats()
{
    std::uint32_t kept = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Group& group = groups.valueAt(g);
        const std::uint32_t start = kept;
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i)
            if (kept == start || packages[kept - 1] != packages[i])
                packages[kept++] = packages[i];
        group.first = start;
        group.count = kept - start;
    }
    packages.resize(kept);
    entries = kept;
}
