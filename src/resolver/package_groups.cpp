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
    groups.clear();
    packages.clear();
    entries = 0;
    shift = 64;
}

std::size_t PackageGroups::slotOf(const void* key) const
{
    // Fibonacci hashing: the top bits of the product spread aligned addresses.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(key);
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
}

std::uint32_t PackageGroups::take(const void* key, std::uint32_t count)
{
    if (key == nullptr)
        throw internalError("PackageGroups", __LINE__);
    if (4 * (groups.size() + 1) > 3 * slots.size())
        grow();
    const std::size_t mask = slots.size() - 1;
    std::size_t at = slotOf(key);
    while (slots[at].key && slots[at].key != key)
        at = (at + 1) & mask;
    if (!slots[at].key) {
        if (groups.size() >= 0xFFFFFFFFu)
            throw internalError("PackageGroups", __LINE__);
        slots[at] = Slot{key, static_cast<std::uint32_t>(groups.size())};
        groups.push_back(Group{0, 0});
    }
    if (entries + count > 0xFFFFFFFFu)
        throw internalError("PackageGroups", __LINE__);
    groups[slots[at].group].count += count;
    entries += count;
    return slots[at].group;
}

void PackageGroups::grow()
{
    const std::size_t size = slots.empty() ? 16 : 2 * slots.size();
    HugeVector<Slot> larger(size, Slot{nullptr, 0});
    unsigned bits = 0;
    while ((std::size_t(1) << bits) < size)
        ++bits;
    const unsigned wider = 64 - bits;
    const std::size_t mask = size - 1;
    for (const Slot& slot : slots) {
        if (!slot.key)
            continue;
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(slot.key);
        std::size_t at = static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> wider);
        while (larger[at].key)
            at = (at + 1) & mask;
        larger[at] = slot;
    }
    slots.swap(larger);
    shift = wider;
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
    if (slots.empty() || !key)
        return PackageRange{nullptr, nullptr};
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.key == key) {
            const Group& group = groups[slot.group];
            Package* const* first = packages.data() + group.first;
            return PackageRange{first, first + group.count};
        }
        if (!slot.key)
            return PackageRange{nullptr, nullptr};
    }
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
