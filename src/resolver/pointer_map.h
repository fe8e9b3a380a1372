#ifndef BRIM_RESOLVER_POINTER_MAP_H
#define BRIM_RESOLVER_POINTER_MAP_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/huge_page_allocator.h"

// A hash map keyed by address, for the repository's per-package and per-name
// indexes: one flat table of slots (open addressing, linear probing, a power
// of two of them, at most half full) pointing into a deque of entries kept in
// the order of insertion. A null key is never stored.
//
// References to values stay valid as entries are added (the deque never moves
// them); clear() ends them. Nothing is ever taken out but by clear().
// Not thread-safe; copies are deep.
template <class K, class V>
class PointerMap {
public:
    typedef std::pair<K, V> entry_t;
    typedef typename std::deque<entry_t>::const_iterator const_iterator;

    PointerMap() {}

    // The value of `key`, or null.
    V* find(K key) { return const_cast<V*>(static_cast<const PointerMap*>(this)->find(key)); }
    const V* find(K key) const
    {
        if (slots.empty() || key == nullptr)
            return nullptr;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = slotOf(key); ; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.key == key)
                return &entries[slot.entry].second;
            if (slot.key == nullptr)
                return nullptr;
        }
    }

    std::size_t count(K key) const { return find(key) ? 1 : 0; }

    // The value of `key`, value-initialised on first sight.
    V& operator[](K key)
    {
        if (key == nullptr)
            throw internalError("PointerMap", __LINE__);
        if (2 * (entries.size() + 1) > slots.size())
            grow(entries.size() + 1);
        const std::size_t mask = slots.size() - 1;
        std::size_t at = slotOf(key);
        while (slots[at].key != key && slots[at].key != nullptr)
            at = (at + 1) & mask;
        if (slots[at].key == key)
            return entries[slots[at].entry].second;
        if (entries.size() >= 0xFFFFFFFFu)
            throw internalError("PointerMap", __LINE__);
        slots[at] = Slot{key, static_cast<std::uint32_t>(entries.size())};
        entries.emplace_back(key, V());
        return entries.back().second;
    }

    // Room for `count` keys without growth.
    void reserve(std::size_t count) { grow(count); }
    void clear()
    {
        entries.clear();
        slots.clear();
    }

    std::size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    // The entries in the order of insertion.
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    struct Slot {
        K key;
        std::uint32_t entry;
    };

    std::size_t slotOf(K key) const
    {
        // Fibonacci hashing: the top bits of the product spread aligned addresses.
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(key);
        return static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> shift);
    }

    void grow(std::size_t count)
    {
        std::size_t size = 16;
        unsigned bits = 4;
        while (size < 2 * count) {
            size *= 2;
            ++bits;
        }
        if (size <= slots.size())
            return;
        slots.assign(size, Slot{nullptr, 0});
        shift = 64 - bits;
        const std::size_t mask = size - 1;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::size_t at = slotOf(entries[i].first);
            while (slots[at].key != nullptr)
                at = (at + 1) & mask;
            slots[at] = Slot{entries[i].first, static_cast<std::uint32_t>(i)};
        }
    }

    HugeVector<Slot> slots;
    std::deque<entry_t> entries;
    unsigned shift = 64;
};

#endif
