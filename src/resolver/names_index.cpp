#include "resolver/names_index.h"

#include <algorithm>

#include "common/error.h"

bool operator==(const PackageRange& range, const cpkgs_t& packages)
{
    return range.size() == packages.size() && std::equal(range.begin(), range.end(), packages.begin());
}

std::size_t NamesIndex::slotOf(const char* name) const
{
    // Fibonacci hashing: the top bits of the product spread aligned addresses.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name);
    return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
}

void NamesIndex::build(const cpkgs_t& listed)
{
    slots.clear();
    packages.clear();
    names = 0;
    shift = 64;
    if (listed.empty())
        return;
    if (listed.size() >= 0xFFFFFFFFu)
        throw internalError("NamesIndex", __LINE__);
    try {
        // Sized for every package having a name of its own.
        std::size_t size = 16;
        unsigned bits = 4;
        while (3 * size < 4 * listed.size()) {
            size *= 2;
            ++bits;
        }
        slots.assign(size, Slot{nullptr, 0, 0});
        shift = 64 - bits;
        const std::size_t mask = size - 1;

        // The slot of each package's name, and the names' sizes.
        std::vector<std::uint32_t> slotOfPackage(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const char* name = listed[i]->getName();
            std::size_t at = slotOf(name);
            while (slots[at].name && slots[at].name != name)
                at = (at + 1) & mask;
            if (!slots[at].name) {
                slots[at].name = name;
                ++names;
            }
            ++slots[at].count;
            slotOfPackage[i] = static_cast<std::uint32_t>(at);
        }
        // Groups in the order of their first package; `first` runs ahead as
        // the fill cursor and is set back after.
        packages.resize(listed.size());
        std::vector<bool> placed(size, false);
        std::uint32_t next = 0;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const std::uint32_t at = slotOfPackage[i];
            if (!placed[at]) {
                placed[at] = true;
                slots[at].first = next;
                next += slots[at].count;
            }
        }
        for (std::size_t i = 0; i < listed.size(); ++i)
            packages[slots[slotOfPackage[i]].first++] = listed[i];
        for (Slot& slot : slots)
            slot.first -= slot.count;
    } catch (...) {
        slots.clear();
        packages.clear();
        names = 0;
        shift = 64;
        throw;
    }
}

PackageRange NamesIndex::find(const char* name) const
{
    if (slots.empty() || !name)
        return PackageRange{nullptr, nullptr};
    const std::size_t mask = slots.size() - 1;
    for (std::size_t at = slotOf(name);; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.name == name) {
            Package* const* group = packages.data() + slot.first;
            return PackageRange{group, group + slot.count};
        }
        if (!slot.name)
            return PackageRange{nullptr, nullptr};
    }
}

Package** NamesIndex::findToReplace(const char* name, std::size_t& count)
{
    const PackageRange range = find(name);
    count = range.size();
    return range.empty() ? nullptr : packages.data() + (range.first - packages.data());
}
