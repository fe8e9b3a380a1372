#include "resolver/package_groups.h"

#include <algorithm>

#include "common/error.h"

bool operator==(const PackageRange& range, const cpkgs_t& packages)
{
    return range.size() == packages.size() && std::equal(range.begin(), range.end(), packages.begin());
}

void PackageGroups::clear()
{
    numbers.clear();
    groups.clear();
    packages.clear();
    entries = 0;
}

std::uint32_t PackageGroups::take(const void* key, std::uint32_t count)
{
    std::uint32_t& number = numbers[key];
    if (number == 0) {
        if (groups.size() >= 0xFFFFFFFFu - 1)
            throw internalError("PackageGroups", __LINE__);
        groups.push_back(Group{0, 0});
        number = static_cast<std::uint32_t>(groups.size());
    }
    if (entries + count > 0xFFFFFFFFu)
        throw internalError("PackageGroups", __LINE__);
    groups[number - 1].count += count;
    entries += count;
    return number - 1;
}

void PackageGroups::arrange()
{
    packages.resize(entries);
    std::uint32_t next = 0;
    for (Group& group : groups) {
        group.first = next;
        next += group.count;
    }
}

void PackageGroups::settle()
{
    for (Group& group : groups)
        group.first -= group.count;
}

PackageRange PackageGroups::find(const void* key) const
{
    const std::uint32_t* number = numbers.find(key);
    if (!number)
        return PackageRange{nullptr, nullptr};
    const Group& group = groups[*number - 1];
    Package* const* first = packages.data() + group.first;
    return PackageRange{first, first + group.count};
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
    for (Group& group : groups) {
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
