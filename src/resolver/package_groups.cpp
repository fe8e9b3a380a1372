#include "resolver/package_groups.h"

#include <algorithm>

#include "common/error.h"

bool operator==(const PackageRange& range, const cpkgs_t& packages)
{
    return range.size() == packages.size() && std::equal(range.begin(), range.end(), packages.begin());
}

void PackageGroups::clear()
{
    slots.clear();
    shift = 64;
    keys.clear();
    firsts.clear();
    packages.clear();
    entries = 0;
}

std::size_t PackageGroups::probe(const void* key, std::uint64_t hash) const
{
    const std::uint32_t tag = tagOf(hash);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash >> shift);; at = (at + 1) & mask) {
        const std::uint32_t slot = slots[at];
        if (!slot || ((slot & ~groupMask) == tag && keys[(slot & groupMask) - 1] == key))
            return at;
    }
}

void PackageGroups::reserve(std::size_t count)
{
    std::size_t size = 16;
    unsigned bits = 4;
    // Three quarters full at most.
    while (4 * count > 3 * size) {
        size *= 2;
        ++bits;
    }
    if (size <= slots.size())
        return;
    slots.assign(size, 0);
    shift = 64 - bits;
    for (std::size_t group = 0; group < keys.size(); ++group) {
        const std::uint64_t hash = hashOf(keys[group]);
        slots[probe(keys[group], hash)] = tagOf(hash) | static_cast<std::uint32_t>(group + 1);
    }
}

std::uint32_t PackageGroups::take(const void* key, std::uint32_t count)
{
    if (entries + count > 0xFFFFFFFFu || !key)
        throw internalError("PackageGroups", __LINE__);
    if (4 * (keys.size() + 1) > 3 * slots.size())
        reserve(keys.size() + 1);
    const std::uint64_t hash = hashOf(key);
    const std::size_t at = probe(key, hash);
    std::uint32_t group;
    if (slots[at]) {
        group = (slots[at] & groupMask) - 1;
    } else {
        if (keys.size() >= groupMask)
            throw internalError("PackageGroups", __LINE__);
        group = static_cast<std::uint32_t>(keys.size());
        keys.push_back(key);
        try {
            firsts.push_back(0);
        } catch (...) {
            keys.pop_back();
            throw;
        }
        slots[at] = tagOf(hash) | (group + 1);
    }
    firsts[group] += count;
    entries += count;
    return group;
}

void PackageGroups::arrange()
{
    packages.resize(entries);
    firsts.push_back(0);
    std::uint32_t next = 0;
    for (std::uint32_t& first : firsts) {
        const std::uint32_t count = first;
        first = next;
        next += count;
    }
}

void PackageGroups::settle()
{
    // Each group's next place is now the first of the group after it.
    for (std::size_t group = keys.size(); group > 0; --group)
        firsts[group - 1] = group > 1 ? firsts[group - 2] : 0;
}

PackageRange PackageGroups::find(const void* key) const
{
    if (slots.empty() || !key)
        return PackageRange{nullptr, nullptr};
    const std::uint32_t slot = slots[probe(key, hashOf(key))];
    if (!slot)
        return PackageRange{nullptr, nullptr};
    const std::uint32_t group = (slot & groupMask) - 1;
    Package* const* base = packages.data();
    return PackageRange{base + firsts[group], base + firsts[group + 1]};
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
    for (std::size_t g = 0; g < keys.size(); ++g) {
        const std::uint32_t start = kept;
        for (std::uint32_t i = firsts[g]; i < firsts[g + 1]; ++i)
            if (kept == start || packages[kept - 1] != packages[i])
                packages[kept++] = packages[i];
        firsts[g] = start;
    }
    if (!keys.empty())
        firsts[keys.size()] = kept;
    packages.resize(kept);
    entries = kept;
}
