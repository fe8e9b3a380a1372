#include "packages/expression_pool.h"

#include <cstddef>
#include <vector>

#include "common/error.h"
#include "common/huge_page_allocator.h"

namespace {

// The relation sits in the low bits of the version's address (versions are
// aligned to 8), so an entry is two words.
struct Entry {
    const char* name;
    std::uintptr_t versionAndRelation;
};

const std::uintptr_t relationBits = 7;

std::uintptr_t packed(const Version* version, int relation)
{
    return reinterpret_cast<std::uintptr_t>(version) | static_cast<std::uintptr_t>(relation);
}

// Small, so that probing stays within few cache lines.
struct Slot {
    std::uint32_t hash;
    std::uint32_t id;  // 0 in a free slot
};

// Entries live in blocks that never move: growing copies nothing, and the
// memory taken is what the entries need, not up to twice that.
const std::uint32_t blockShift = 15;
const std::uint32_t blockEntries = 1u << blockShift;

struct Pool {
    std::vector<Entry*> blocks;
    std::uint32_t count = 1;  // entry 0 is unused
    HugeVector<Slot> slots;   // open addressing, a power of two of them

    Pool() : slots(1u << 12, Slot{0, 0}) { blocks.push_back(new Entry[blockEntries]()); }

    Entry& at(std::uint32_t id) { return blocks[id >> blockShift][id & (blockEntries - 1)]; }
};

Pool& pool()
{
    static Pool* made = new Pool;
    return *made;
}

std::uint32_t hashOf(const char* name, std::uintptr_t versionAndRelation)
{
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(name) * 0x9E3779B97F4A7C15ull;
    h ^= versionAndRelation * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

void grow(Pool& p)
{
    HugeVector<Slot> old(2 * p.slots.size(), Slot{0, 0});
    old.swap(p.slots);
    const std::size_t mask = p.slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.id)
            continue;
        std::size_t at = slot.hash & mask;
        while (p.slots[at].id)
            at = (at + 1) & mask;
        p.slots[at] = slot;
    }
}

} // namespace

std::uint32_t ExpressionPool::idOf(const char* name, int relation, const Version* version)
{
    Pool& p = pool();
    // At most three quarters taken.
    if (4 * static_cast<std::size_t>(p.count) > 3 * p.slots.size())
        grow(p);
    if ((reinterpret_cast<std::uintptr_t>(version) & relationBits) || relation < 0 ||
        static_cast<std::uintptr_t>(relation) > relationBits)
        throw internalError("ExpressionPool", __LINE__);
    const std::uintptr_t key = packed(version, relation);
    const std::uint32_t hash = hashOf(name, key);
    const std::size_t mask = p.slots.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = p.slots[at];
        if (!slot.id)
            break;
        if (slot.hash != hash)
            continue;
        const Entry& known = p.at(slot.id);
        if (known.name == name && known.versionAndRelation == key)
            return slot.id;
    }
    if (p.count == 0xFFFFFFFFu)
        throw internalError("ExpressionPool", __LINE__);
    const std::uint32_t id = p.count;
    if ((id >> blockShift) == p.blocks.size()) {
        p.blocks.reserve(p.blocks.size() + 1);
        p.blocks.push_back(new Entry[blockEntries]());
    }
    p.at(id) = Entry{name, key};
    ++p.count;
    p.slots[at] = Slot{hash, id};
    return id;
}

const char* ExpressionPool::nameOf(std::uint32_t id)
{
    return pool().at(id).name;
}

int ExpressionPool::relationOf(std::uint32_t id)
{
    return static_cast<int>(pool().at(id).versionAndRelation & relationBits);
}

const Version* ExpressionPool::versionOf(std::uint32_t id)
{
    return reinterpret_cast<const Version*>(pool().at(id).versionAndRelation & ~relationBits);
}

std::uint32_t ExpressionPool::size()
{
    return pool().count - 1;
}
