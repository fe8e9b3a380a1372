#ifndef BRIM_RESOLVER_PROVIDES_INDEX_H
#define BRIM_RESOLVER_PROVIDES_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/huge_page_allocator.h"
#include "packages/dependency.h"
#include "packages/dependency_list.h"

// A hash multiset of provides keyed by capability name or file path, without
// version (as Dependency::sameName). The provides of one key lie together in
// the order of insertion, so a lookup sees them in the order the packages were
// listed.
//
// Each entry keeps the StringPool handles of its key (the name of a
// capability, the base and directory names of a file), so lookups and walks
// compare numbers and never call into the dependency. A capability's entry
// keeps its pooled expression where a file's keeps the directory, so that a
// versioned lookup tests each provide without a visit to it.
//
// Provides are counted in millions once file lists are loaded: entries sit in
// one array chained by index, with no allocation per entry. The bucket count
// is a prime from a fixed list, grown before an insertion would make the
// entries outnumber the buckets.
class ProvidesIndex {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    // Entries an index holds at most.
    static constexpr std::uint32_t maxEntries = 0x7FFFFFFFu;

    // StringPool handles: a capability is {name, 0}; a file {base name,
    // directory name}.
    struct Key {
        std::uint32_t name;
        std::uint32_t dir;
        bool operator==(const Key& other) const { return name == other.name && dir == other.dir; }
        bool operator!=(const Key& other) const { return !(*this == other); }
    };

    struct Entry {
        Dependency* provide;
        std::uint32_t name;
        // A file's directory name, or a capability's expression id.
        std::uint32_t detail;
        std::uint32_t next;  // next entry of the bucket's chain, or none
        // In the first entry of a key: its last entry. Popular keys (shared
        // directories, the shell) gather tens of thousands of entries.
        std::uint32_t last : 31;
        std::uint32_t capability : 1;

        bool isCapability() const { return capability; }
        // 0 for a file.
        std::uint32_t expression() const { return isCapability() ? detail : 0; }
        bool hasKey(Key key) const
        {
            return name == key.name && (isCapability() ? key.dir == 0 : detail == key.dir);
        }
        bool sameKey(const Entry& other) const
        {
            return name == other.name && isCapability() == other.isCapability() &&
                   (isCapability() || detail == other.detail);
        }
    };

    // Walks the entries of one key.
    class const_iterator : public DependencyIteratorTypes {
    public:

        const_iterator() : entries(nullptr), at(none) {}
        const_iterator(const Entry* entries_, std::uint32_t at_) : entries(entries_), at(at_) {}

        Dependency* operator*() const { return entries[at].provide; }
        // The provide's pooled expression; 0 for a file.
        std::uint32_t expression() const { return entries[at].expression(); }
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at == other.at; }
        bool operator!=(const const_iterator& other) const { return at != other.at; }

    private:
        const Entry* entries;
        std::uint32_t at;
    };

    // Room for `expected` entries before the first growth.
    explicit ProvidesIndex(std::size_t expected);

    void insert(Dependency* provide);
    // The same for many provides, in their order: entries first, then their
    // chains, each step fetching a few provides ahead, which waits on memory
    // far less than inserting them one by one.
    void insert(Dependency* const* provides, std::size_t count);
    // Grows at once to the size `count` entries would reach one by one.
    void reserve(std::size_t count);
    // Keeps the bucket count.
    void clear();
    // The entries with the key of `dependency`.
    const_iterator find(const Dependency* dependency) const;
    const_iterator find(Key key) const;
    const_iterator end() const { return const_iterator(); }
    // Asks the processor to start fetching what find(key) reads first: the
    // bucket, or with `entry` the bucket's first entry (whose bucket it reads,
    // so fetch the bucket some lookups earlier). Changes nothing.
    void prefetch(Key key, bool entry) const;

    std::size_t size() const { return entries.size(); }
    std::size_t bucketCount() const { return buckets.size(); }

    // The smallest listed prime not below `n`; the largest one past it.
    static std::size_t bucketCountFor(std::size_t n);
    // The key of a capability or a file.
    static Key keyOf(const Dependency* dependency);

private:
    void link(std::uint32_t index);
    // Appends the entry of `provide`, not linked yet.
    void append(Dependency* provide);
    std::size_t bucketOfEntry(const Entry& entry) const;
    void grow(std::size_t needed);

    HugeVector<Entry> entries;
    HugeVector<std::uint32_t> buckets;  // first entry of each chain, or none
};

#endif
