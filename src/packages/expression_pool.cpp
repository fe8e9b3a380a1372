#include "packages/expression_pool.h"

#include <cstddef>
#include <memory>

#include "common/error.h"
#include "common/huge_page_allocator.h"
#include "common/page_prefault.h"

namespace {

// Small, so that probing stays within few cache lines.
struct Slot {
    std::uint32_t hash;
    std::uint32_t id;  // 0 in a free slot
};

struct Index {
    std::uint32_t count = 1;  // entry 0 is unused
    HugeVector<Slot> slots;   // open addressing, a power of two of them

    Index() : slots(1u << 12, Slot{0, 0}) {}
};

Index& index()
{
    static Index* made = new Index;
    return *made;
}

void grow(Index& p)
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

ExpressionPool::Entry* ExpressionPool::blocks[(idLimit >> blockShift) + 1];

std::uint32_t ExpressionPool::idOf(std::uint32_t name, int relation, std::uint32_t version, std::uint32_t hash)
{
    if (version > versionMask || relation < 0 || static_cast<std::uint32_t>(relation) > (~0u >> relationShift))
        throw internalError("ExpressionPool", __LINE__);
    Index& p = index();
    // At most three quarters taken.
    if (4 * static_cast<std::size_t>(p.count) > 3 * p.slots.size())
        grow(p);
    const std::uint32_t key = version | static_cast<std::uint32_t>(relation) << relationShift;
    const std::size_t mask = p.slots.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = p.slots[at];
        if (!slot.id)
            break;
        if (slot.hash != hash)
            continue;
        const Entry& known = entry(slot.id);
        if (known.name == name && known.versionAndRelation == key)
            return slot.id;
    }
    if (p.count == idLimit)
        throw internalError("ExpressionPool", __LINE__);
    const std::uint32_t id = p.count;
    Entry*& block = blocks[id >> blockShift];
    if (!block) {
        // Filled in order, and all but the newest fill up: the pages are
        // mapped in one go.
        Entry* fresh = static_cast<Entry*>(::operator new(sizeof(Entry) * blockEntries));
        prefaultForWriting(fresh, sizeof(Entry) * blockEntries);
        std::uninitialized_value_construct_n(fresh, blockEntries);
        block = fresh;
    }
    block[id & (blockEntries - 1)] = Entry{name, key};
    ++p.count;
    p.slots[at] = Slot{hash, id};
    return id;
}

void ExpressionPool::prefetchSlot(std::uint32_t hash)
{
    const Index& p = index();
    __builtin_prefetch(&p.slots[hash & (p.slots.size() - 1)]);
}

std::uint32_t ExpressionPool::size()
{
    return index().count - 1;
}
