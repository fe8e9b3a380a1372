#ifndef BRIM_RESOLVER_REQUIREMENT_GROUPS_H
#define BRIM_RESOLVER_REQUIREMENT_GROUPS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/huge_page_allocator.h"
#include "common/pool_link.h"
#include "packages/package.h"
#include "packages/resolver_list.h"
#include "resolver/provides_index.h"

class Dependency;

// The provides that match each distinct requirement expression, so that a
// resolution of requirements looks up and version-tests an expression once
// however many packages state it. Capabilities share a group when they have
// the same pooled expression (expression_pool.h), found by indexing an array
// with its id; file requirements when they have the same key in the provides
// index (interned path), found through a small hash table.
//
// A resolution numbers the groups of all its requirements first and matches
// the new ones in one go: one lookup waits on memory a few times over (the
// index's bucket, its entries, the provides' expressions and owners), and
// lookups made together can wait at the same time.
//
// Each match keeps its provide's owner and the owner's name beside it, so that
// the per-package rules need not reach into the provide or the owner.
//
// Holds pointers it does not own; valid for one resolution. Not thread-safe.
class RequirementGroups {
public:
    struct Match {
        Dependency* provide;
        const char* ownerName;  // interned, kept here to spare a visit to the owner
        // The owner, as a link from the provide (pool_link.h): half a pointer,
        // and followed without a visit to the provide.
        std::int32_t ownerLink;

        Package* owner() const { return static_cast<Package*>(PoolLink::follow(provide, ownerLink)); }
    };

    struct Matches {
        Match* first;
        Match* last;
        Match* begin() const { return first; }
        Match* end() const { return last; }
    };
    struct ConstMatches {
        const Match* first;
        const Match* last;
        const Match* begin() const { return first; }
        const Match* end() const { return last; }
    };

    // Room for `expected` groups before the first growth.
    explicit RequirementGroups(std::size_t expected);

    // The number of the group of `requirement`; a new group, numbered in
    // order of first requirement, waits for matchNew.
    std::uint32_t number(const Dependency* requirement);
    // The number of the group of `requirement`, or `none` when it has none.
    std::uint32_t find(const Dependency* requirement) const;
    static const std::uint32_t none = 0xFFFFFFFFu;
    // Whether groups wait for matchNew.
    bool hasNew() const { return matchedGroups < entries.size(); }
    // Looks up and version-tests the provides of every group that waits.
    void matchNew(const ProvidesIndex& provides);
    // The matches of a group that matchNew has seen: valid until the next
    // matchNew.
    Matches matchesOf(std::uint32_t group);
    ConstMatches matchesOf(std::uint32_t group) const;
    // The place of a match among the matches of every group, from 0.
    std::size_t placeOf(const Match& match) const { return static_cast<std::size_t>(&match - matched.data()); }
    // The provides of a group's matches as a requirement's resolvers,
    // leaving out those of packages named `skippedName` (interned; null
    // leaves none out); valid as matchesOf.
    ResolverList resolversOf(std::uint32_t group, const char* skippedName) const;
    // The number of groups so far.
    std::size_t size() const { return entries.size(); }
    // The number of matches of every group matched so far.
    std::size_t matchCount() const { return matched.size(); }

private:
    struct Group {
        std::uint32_t first;  // into matched
        std::uint32_t count;
    };
    struct FileKey {
        ProvidesIndex::Key key;
        std::uint32_t group;
    };
    // Small, so that probing stays within few cache lines.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t file;  // into fileKeys + 1; 0 in a free slot
    };
    // A capability's key is read from the expression pool when matched, a
    // file's from fileKeys: a universe has tens of thousands waiting.
    struct Waiting {
        std::uint32_t expression;  // 0 for a file
        std::uint32_t file;        // a file's place in fileKeys
    };
    // A group waits in its own entry until matchNew gives it its matches:
    // a universe has tens of thousands of both, and a second array of them
    // would be as much fresh memory again.
    union Entry {
        Group matches;  // before matchedGroups
        Waiting waits;  // from matchedGroups on
    };

    // A new group that waits for matchNew; its number.
    std::uint32_t addGroup(Waiting waits);
    ProvidesIndex::Key keyOf(const Waiting& waits) const;
    // The slot of a file's key, or the free slot where it would go.
    std::size_t probe(const ProvidesIndex::Key& key, std::uint32_t hash) const;
    // matchNew's work; leaves past matches for matchNew to drop on failure.
    void findNew(const ProvidesIndex& provides);
    // Keeps, of the matches from `from` on that matchNew found for each
    // waiting group (`counts` of them, one group after the other), those
    // whose expressions (`candidates`, beside those of versioned
    // capabilities' groups only) overlap the group's.
    void testVersions(std::size_t from, HugeVector<std::uint32_t>& counts,
                      const HugeVector<std::uint32_t>& candidates);
    void grow();

    // By expression id: the group's number + 1, or 0 before its first requirement.
    HugeVector<std::uint32_t> byExpression;
    // Groups of file requirements, by path.
    HugeVector<Slot> slots;  // open addressing, a power of two of them
    std::vector<FileKey> fileKeys;
    HugeVector<Entry> entries;  // by group, in the order of their first requirement
    HugeVector<Match> matched;
    std::size_t matchedGroups = 0;  // the groups before this one have their matches
};

#endif
