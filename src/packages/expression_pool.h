#ifndef BRIM_PACKAGES_EXPRESSION_POOL_H
#define BRIM_PACKAGES_EXPRESSION_POOL_H

#include <cstdint>

#include "common/string_pool.h"
#include "packages/version_pool.h"

class Version;

// One id per distinct capability expression: an interned name, a relation and
// a pooled version (version_pool.h). A package universe states some 450,000
// capabilities but far fewer distinct expressions; a `DependencyLogical` holds
// only its id, and the resolver tells expressions apart, and finds what it
// already resolved, by comparing and indexing ids.
//
// Ids run from 1 to size(); 0 is never an id (a file dependency has none). The
// entries sit in one array, so an expression costs no allocation of its own;
// an entry is the handles of its name and version (string_pool.h,
// version_pool.h) and the relation, eight bytes.
//
// The pool is made on first use and never destroyed, like StringPool and
// VersionPool, and ids stay valid for the life of the process: packages make
// their expressions before any repository adopts them. There is no lock: two
// threads must not make expressions at the same time.
class ExpressionPool {
public:
    // The hash of an expression, from the TextTable::hash of its name's text,
    // its relation and the TextTable::hash of its version's text (0 without a
    // version). Known before the name and the version are looked up, so that
    // a caller can fetch the expression's slot meanwhile.
    static std::uint32_t hashOf(std::uint32_t nameHash, int relation, std::uint32_t versionHash)
    {
        std::uint64_t h = (nameHash * 0x9E3779B97F4A7C15ull) ^ (versionHash * 0xC2B2AE3D27D4EB4Full) ^
                          static_cast<std::uint64_t>(relation);
        h ^= h >> 29;
        return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
    }

    // The id of the expression; `name` is a StringPool::handle, `relation` a
    // DependencyLogical::relation_t and `version` a VersionPool::handle, 0
    // exactly when the relation is REL_NONE; `hash` is hashOf its texts (one
    // expression must always come with one hash). A relation out of range, or
    // a version handle past VersionPool::handleLimit, raises the internal
    // error.
    static std::uint32_t idOf(std::uint32_t name, int relation, std::uint32_t version, std::uint32_t hash);

    // Asks the processor to start fetching the slot where idOf(..., hash)
    // looks first. Changes nothing.
    static void prefetchSlot(std::uint32_t hash);

    // Parts of an existing id (unchecked). Inline: the resolver reads them
    // for every candidate it tests.
    static const char* nameOf(std::uint32_t id) { return StringPool::text(entry(id).name); }
    static int relationOf(std::uint32_t id) { return static_cast<int>(entry(id).versionAndRelation >> relationShift); }
    static const Version* versionOf(std::uint32_t id)
    {
        const std::uint32_t version = entry(id).versionAndRelation & versionMask;
        return version ? VersionPool::at(version) : nullptr;
    }
    // The StringPool handle of the name.
    static std::uint32_t nameHandleOf(std::uint32_t id) { return entry(id).name; }
    // Whether the two ids name the same capability.
    static bool sameName(std::uint32_t a, std::uint32_t b) { return entry(a).name == entry(b).name; }

    // Asks the processor to start fetching the parts of `id` (0 is let be).
    static void prefetch(std::uint32_t id)
    {
        if (id)
            __builtin_prefetch(&entry(id));
    }

    // Asks for the version object of `id`, whose parts must be at hand (or
    // asked for some time before); 0 and an id without a version are let be.
    static void prefetchVersion(std::uint32_t id)
    {
        if (id)
            __builtin_prefetch(versionOf(id));
    }
    // The same for the version's text, once the version object is at hand.
    static void prefetchVersionText(std::uint32_t id);

    // Whether the two expressions describe overlapping version ranges of one
    // name; 0 on either side never matches. Symmetric.
    static bool matches(std::uint32_t a, std::uint32_t b);

    // The highest id given so far.
    static std::uint32_t size();

    // Ids stay below it (an expression keeps its id in 30 bits); the next
    // raises the internal error.
    static constexpr std::uint32_t idLimit = 1u << 30;

private:
    // The relation sits in the bits above the version's handle.
    struct Entry {
        std::uint32_t name;
        std::uint32_t versionAndRelation;
    };
    static const unsigned relationShift = 29;
    static const std::uint32_t versionMask = (1u << relationShift) - 1;
    static_assert(VersionPool::handleLimit == 1u << relationShift, "every version handle fits below the relation");

    // Entries live in blocks that never move: growing copies nothing, and the
    // memory taken is what the entries need, not up to twice that. The table
    // of blocks has room for every id; only its used start is touched.
    static const std::uint32_t blockShift = 15;
    static const std::uint32_t blockEntries = 1u << blockShift;
    static Entry* blocks[(idLimit >> blockShift) + 1];

    static const Entry& entry(std::uint32_t id) { return blocks[id >> blockShift][id & (blockEntries - 1)]; }
};

#endif
