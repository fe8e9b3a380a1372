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
// of two of them, at most three quarters full) pointing into a deque of
// entries kept in the order of insertion. A null key is never stored.
//
// A slot is 8 bytes: 32 bits of the key's hash and the entry's index plus one
// (0 marks a free slot). The key itself lives only in its entry, so the tables
// of a large universe take half the room; a probe compares the hash bits first
// and reads the entry only when they agree. The hash bits are the low half of
// the Fibonacci product, whose top bits give the slot: distinct for any two
// keys less than 4 GiB apart, so they rarely agree on a wrong key.
//
// References to values stay valid as entries are added (the deque never moves
// them); clear() ends them. Nothing is ever taken out but by clear().
// Not thread-safe; copies are deep. Throws an internal error on a null key
// given to operator[] and on a 2^32nd entry.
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
        const std::uint64_t hash = hashOf(key);
        const std::uint32_t tag = static_cast<std::uint32_t>(hash);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = slotOf(hash); ; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.entry == 0)
                return nullptr;
            if (slot.tag == tag) {
                const entry_t& entry = entries[slot.entry - 1];
                if (entry.first == key)
                    return &entry.second;
            }
        }
    }

    std::size_t count(K key) const { return find(key) ? 1 : 0; }

    // The value of `key`, value-initialised on first sight.
    V& operator[](K key)
    {
        std::uint32_t place;
        return locate(key, place).second;
    }

    // The place of `key` in the order of insertion (from 0), where it is added
    // value-initialised on first sight; valueAt gives its value back.
    std::uint32_t placeOf(K key)
    {
        std::uint32_t place;
        locate(key, place);
        return place;
    }
    V& valueAt(std::size_t place) { return entries[place].second; }
    const V& valueAt(std::size_t place) const { return entries[place].second; }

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
    // The entry of `key`, added on first sight, and its place.
    entry_t& locate(K key, std::uint32_t& place)
    {
        if (key == nullptr)
            throw internalError("PointerMap", __LINE__);
        if (overLoaded(entries.size() + 1, slots.size()))
            grow(entries.size() + 1);
        const std::uint64_t hash = hashOf(key);
        const std::uint32_t tag = static_cast<std::uint32_t>(hash);
        const std::size_t mask = slots.size() - 1;
        std::size_t at = slotOf(hash);
        for (; slots[at].entry != 0; at = (at + 1) & mask) {
            if (slots[at].tag == tag) {
                entry_t& entry = entries[slots[at].entry - 1];
                if (entry.first == key) {
                    place = slots[at].entry - 1;
                    return entry;
                }
            }
        }
        // Indexes are stored plus one, so the last one must stay below 2^32 - 1.
        if (entries.size() >= 0xFFFFFFFFu)
            throw internalError("PointerMap", __LINE__);
        entries.emplace_back(key, V());
        slots[at] = Slot{tag, static_cast<std::uint32_t>(entries.size())};
        place = static_cast<std::uint32_t>(entries.size() - 1);
        return entries.back();
    }

    struct Slot {
        std::uint32_t tag;
        std::uint32_t entry; // index + 1; 0 when free
    };

    // Three quarters full at most: a probe reads 8-byte slots and compares
    // hash bits before any entry, so the longer runs cost no measurable time,
    // while a half-full limit would double the table for many key counts.
    static bool overLoaded(std::size_t keys, std::size_t slotCount) { return 4 * keys > 3 * slotCount; }

    static std::uint64_t hashOf(K key)
    {
        // Fibonacci hashing: the top bits of the product spread aligned addresses.
        const std::uint64_t address = reinterpret_cast<std::uintptr_t>(key);
        return address * 0x9E3779B97F4A7C15ull;
    }
    std::size_t slotOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> shift); }

    void grow(std::size_t count)
    {
        std::size_t size = 16;
        unsigned bits = 4;
        while (overLoaded(count, size)) {
            size *= 2;
            ++bits;
        }
        if (size <= slots.size())
            return;
        slots.assign(size, Slot{0, 0});
        shift = 64 - bits;
        const std::size_t mask = size - 1;
        std::uint32_t index = 0;
        for (const entry_t& entry : entries) {
            const std::uint64_t hash = hashOf(entry.first);
            std::size_t at = slotOf(hash);
            while (slots[at].entry != 0)
                at = (at + 1) & mask;
            slots[at] = Slot{static_cast<std::uint32_t>(hash), ++index};
        }
    }

    HugeVector<Slot> slots;
    std::deque<entry_t> entries;
    unsigned shift = 64;
};

#endif
