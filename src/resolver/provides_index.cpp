#include "resolver/provides_index.h"

#include <algorithm>

#include "common/error.h"
#include "packages/dependency_file.h"
#include "packages/expression_pool.h"

namespace {

const std::size_t primes[] = {
    5ul,         53ul,         97ul,         193ul,       389ul,       769ul,        1543ul,       3079ul,
    6151ul,      12289ul,      24593ul,      49157ul,     98317ul,     196613ul,     393241ul,     786433ul,
    1572869ul,   3145739ul,    6291469ul,    12582917ul,  25165843ul,  50331653ul,   100663319ul,  201326611ul,
    402653189ul, 805306457ul,  1610612741ul, 3221225473ul, 4294967291ul,
};

std::size_t hashOf(ProvidesIndex::Key key)
{
    // A capability's entry keeps its expression instead of a null directory:
    // entries hash as their lookup key does.
    const std::uint64_t a = key.name;
    const std::uint64_t b = key.dir;
    std::uint64_t h = (a ^ (b * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// The bucket of a hash among `count`: its high half scaled to the count, which
// spreads as well as a remainder and spares a division on every lookup.
std::size_t bucketOf(std::size_t hash, std::size_t count)
{
    return static_cast<std::size_t>(((static_cast<std::uint64_t>(hash) >> 32) * count) >> 32);
}

} // namespace

ProvidesIndex::const_iterator& ProvidesIndex::const_iterator::operator++()
{
    const Entry& current = entries[at];
    const std::uint32_t next = current.next;
    // Entries of one key are adjacent in the chain: the walk ends at the first
    // entry of another key.
    at = next != none && entries[next].sameKey(current) ? next : none;
    return *this;
}

std::size_t ProvidesIndex::bucketCountFor(std::size_t n)
{
    const std::size_t* last = primes + sizeof(primes) / sizeof(primes[0]);
    const std::size_t* found = std::lower_bound(primes, last, n);
    return found == last ? *(last - 1) : *found;
}

ProvidesIndex::ProvidesIndex(std::size_t expected) : buckets(bucketCountFor(expected), none) {}

void ProvidesIndex::insert(Dependency* provide)
{
    // A key's last entry is kept in 31 bits.
    if (entries.size() >= maxEntries)
        throw internalError("ProvidesIndex", __LINE__);
    if (entries.size() + 1 > buckets.size())
        grow(entries.size() + 1);
    append(provide);
    link(static_cast<std::uint32_t>(entries.size() - 1));
}

void ProvidesIndex::insert(Dependency* const* provides, std::size_t count)
{
    if (count >= maxEntries - entries.size())
        throw internalError("ProvidesIndex", __LINE__);
    const std::size_t first = entries.size();
    reserve(first + count);
    const std::size_t ahead = 8;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            // The provide, then its expression, which needs the provide.
            if (i + 2 * ahead < count)
                __builtin_prefetch(provides[i + 2 * ahead]);
            if (i + ahead < count)
                ExpressionPool::prefetch(provides[i + ahead]->getExpression());
            append(provides[i]);
        }
    } catch (...) {
        entries.resize(first);
        throw;
    }
    for (std::size_t i = first; i < entries.size(); ++i) {
        if (i + ahead < entries.size())
            __builtin_prefetch(&buckets[bucketOfEntry(entries[i + ahead])]);
        if (i + ahead / 2 < entries.size()) {
            const std::uint32_t head = buckets[bucketOfEntry(entries[i + ahead / 2])];
            if (head != none)
                __builtin_prefetch(&entries[head]);
        }
        link(static_cast<std::uint32_t>(i));
    }
}

void ProvidesIndex::append(Dependency* provide)
{
    const Key key = keyOf(provide);
    const std::uint32_t expression = provide->getExpression();
    entries.push_back(Entry{provide, key.name, expression ? expression : key.dir, none, 0, expression != 0});
}

std::size_t ProvidesIndex::bucketOfEntry(const Entry& entry) const
{
    const Key key{entry.name, entry.isCapability() ? 0 : entry.detail};
    return bucketOf(hashOf(key), buckets.size());
}

void ProvidesIndex::link(std::uint32_t index)
{
    Entry& entry = entries[index];
    std::uint32_t& head = buckets[bucketOfEntry(entry)];
    // The chain holds the entries of each key together: a key's first entry
    // knows its last, so the walk steps over whole keys.
    std::uint32_t first = head;
    while (first != none && !entries[first].sameKey(entry))
        first = entries[entries[first].last].next;
    entry.last = index;
    if (first == none) {
        entry.next = head;
        head = index;
        return;
    }
    // After the last entry of the key, keeping the order of insertion.
    Entry& tail = entries[entries[first].last];
    entry.next = tail.next;
    tail.next = index;
    entries[first].last = index;
}

void ProvidesIndex::grow(std::size_t needed)
{
    const std::size_t count = bucketCountFor(needed);
    if (count <= buckets.size())
        return;
    buckets.assign(count, none);
    // Relinking in entry order restores the order of insertion within each key.
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        link(i);
}

void ProvidesIndex::reserve(std::size_t count)
{
    entries.reserve(count);
    grow(count);
}

void ProvidesIndex::clear()
{
    entries.clear();
    std::fill(buckets.begin(), buckets.end(), none);
}

ProvidesIndex::Key ProvidesIndex::keyOf(const Dependency* dependency)
{
    // Capabilities carry their pooled expression: no type test for them.
    if (const std::uint32_t expression = dependency->getExpression())
        return Key{ExpressionPool::nameHandleOf(expression), 0};
    const DependencyFile* file = DependencyFile::cast(dependency);
    return Key{file->getBaseHandle(), file->getDirHandle()};
}

ProvidesIndex::const_iterator ProvidesIndex::find(const Dependency* dependency) const
{
    return find(keyOf(dependency));
}

void ProvidesIndex::prefetch(Key key, bool entry) const
{
    const std::uint32_t* bucket = &buckets[bucketOf(hashOf(key), buckets.size())];
    if (!entry) {
        __builtin_prefetch(bucket);
        return;
    }
    if (*bucket != none)
        __builtin_prefetch(&entries[*bucket]);
}

ProvidesIndex::const_iterator ProvidesIndex::find(Key key) const
{
    std::uint32_t at = buckets[bucketOf(hashOf(key), buckets.size())];
    while (at != none && !entries[at].hasKey(key))
        at = entries[entries[at].last].next;
    return const_iterator(entries.data(), at);
}
