#include "resolver/requirement_groups.h"

#include <cstddef>

#include "common/error.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version.h"
#include "progress/cancellation.h"

namespace {

std::uint32_t hashOf(ProvidesIndex::Key key)
{
    std::uint64_t h = key.name * 0x9E3779B97F4A7C15ull;
    h ^= key.dir * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

// Whether a group's provides are tested against its expression: a file's
// (0) and a bare name's all match.
bool isVersioned(std::uint32_t expression)
{
    return expression && ExpressionPool::versionOf(expression);
}

} // namespace

RequirementGroups::RequirementGroups(std::size_t expected)
    : byExpression(ExpressionPool::size() + 1, 0), slots(16, Slot{0, 0})
{
    // A universe has about a group per package: this spares the copies of
    // growth. matchNew sizes the matches itself.
    entries.reserve(expected);
}

std::uint32_t RequirementGroups::number(const Dependency* requirement)
{
    if (const std::uint32_t expression = requirement->getExpression()) {
        if (expression >= byExpression.size())
            byExpression.resize(ExpressionPool::size() + 1, 0);
        std::uint32_t& known = byExpression[expression];
        if (!known)
            known = addGroup(Waiting{expression, 0}) + 1;
        return known - 1;
    }
    // A file: its key is its whole path.
    const ProvidesIndex::Key key = ProvidesIndex::keyOf(requirement);
    if (2 * (fileKeys.size() + 1) > slots.size())
        grow();
    const std::uint32_t hash = hashOf(key);
    const std::size_t at = probe(key, hash);
    if (slots[at].file)
        return fileKeys[slots[at].file - 1].group;
    // Room first: a group must never wait for a key that was not kept.
    if (fileKeys.size() == fileKeys.capacity())
        fileKeys.reserve(2 * fileKeys.size() + 16);
    fileKeys.push_back(FileKey{key, addGroup(Waiting{0, static_cast<std::uint32_t>(fileKeys.size())})});
    slots[at] = Slot{hash, static_cast<std::uint32_t>(fileKeys.size())};
    return fileKeys.back().group;
}

std::uint32_t RequirementGroups::find(const Dependency* requirement) const
{
    if (const std::uint32_t expression = requirement->getExpression()) {
        if (expression >= byExpression.size() || !byExpression[expression])
            return none;
        return byExpression[expression] - 1;
    }
    if (slots.empty())
        return none;
    const ProvidesIndex::Key key = ProvidesIndex::keyOf(requirement);
    const std::size_t at = probe(key, hashOf(key));
    return slots[at].file ? fileKeys[slots[at].file - 1].group : none;
}

std::size_t RequirementGroups::probe(const ProvidesIndex::Key& key, std::uint32_t hash) const
{
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (!slot.file || (slot.hash == hash && fileKeys[slot.file - 1].key == key))
            return at;
    }
}

std::uint32_t RequirementGroups::addGroup(Waiting waits)
{
    if (entries.size() >= 0xFFFFFFFEu)
        throw internalError("RequirementGroups", __LINE__);
    Entry entry;
    entry.waits = waits;
    entries.push_back(entry);
    return static_cast<std::uint32_t>(entries.size() - 1);
}

ProvidesIndex::Key RequirementGroups::keyOf(const Waiting& waits) const
{
    return waits.expression ? ProvidesIndex::Key{ExpressionPool::nameHandleOf(waits.expression), 0}
                            : fileKeys[waits.file].key;
}

void RequirementGroups::matchNew(const ProvidesIndex& provides)
{
    const std::size_t from = matched.size();
    try {
        findNew(provides);
    } catch (...) {
        matched.resize(from);
        throw;
    }
}

void RequirementGroups::findNew(const ProvidesIndex& provides)
{
    // How many lookups ahead a read is asked for: the index's bucket and a
    // provide, and half as many the bucket's first entry and the provide's
    // owner.
    const std::size_t ahead = 8;
    const Entry* waiting = entries.data() + matchedGroups;
    const std::size_t waitingCount = entries.size() - matchedGroups;
    // Every provide of each waiting group's key goes to the matches, one
    // group after the other, its owner filled in once tested; `counts` says
    // how many each group has. A file or a bare name takes them all.
    const std::size_t from = matched.size();
    HugeVector<std::uint32_t> counts;
    // Beside each provide of a versioned capability's group, the provide's
    // expression, to be tested in a pass of its own: a test waits on two
    // expressions and their versions scattered over the pool, and there the
    // next tests' are fetched while one is made.
    HugeVector<std::uint32_t> candidates;
    counts.reserve(waitingCount);
    // About one match a group in a package universe. The pages of the room
    // are mapped when taken (huge_page_allocator.h), so it is kept small, and
    // grows by a quarter when short: doubling would touch twice the memory.
    matched.reserve(from + waitingCount + waitingCount / 16);
    candidates.reserve(waitingCount);
    for (std::size_t i = 0; i < waitingCount; ++i) {
        if (i % 4096 == 0)
            cancellation::checkPoint();
        if (i + ahead < waitingCount) {
            provides.prefetch(keyOf(waiting[i + ahead].waits), false);
            ExpressionPool::prefetch(waiting[i + ahead].waits.expression);
        }
        if (i + ahead / 2 < waitingCount)
            provides.prefetch(keyOf(waiting[i + ahead / 2].waits), true);
        const bool versioned = isVersioned(waiting[i].waits.expression);
        const std::size_t before = matched.size();
        for (ProvidesIndex::const_iterator p = provides.find(keyOf(waiting[i].waits)); p != provides.end(); ++p) {
            if (matched.size() == matched.capacity())
                matched.reserve(matched.size() + matched.size() / 4 + 16);
            matched.push_back(Match{*p, nullptr, 0});
            if (versioned)
                candidates.push_back(p.expression());
        }
        counts.push_back(static_cast<std::uint32_t>(matched.size() - before));
    }
    testVersions(from, counts, candidates);
    HugeVector<std::uint32_t>().swap(candidates);
    if (matched.size() > 0xFFFFFFFFu)
        throw internalError("RequirementGroups", __LINE__);
    for (std::size_t k = from; k < matched.size(); ++k) {
        if (k + ahead < matched.size())
            __builtin_prefetch(matched[k + ahead].provide);
        if (k + ahead / 2 < matched.size())
            __builtin_prefetch(matched[k + ahead / 2].provide->getOwner());
        Match& match = matched[k];
        Package* owner = match.provide->getOwner();
        match.ownerName = owner->getName();
        match.ownerLink = PoolLink::make(match.provide, owner);
    }
    // The waiting entries are read no more: each becomes its group's matches.
    std::uint32_t first = static_cast<std::uint32_t>(from);
    for (const std::uint32_t count : counts) {
        entries[matchedGroups++].matches = Group{first, count};
        first += count;
    }
}

void RequirementGroups::testVersions(std::size_t from, HugeVector<std::uint32_t>& counts,
                                     const HugeVector<std::uint32_t>& candidates)
{
    // How many tests ahead a provide's expression is asked for; its version
    // half as many, and the version's text a quarter.
    const std::size_t ahead = 16;
    auto fetch = [&candidates](std::size_t k) {
        if (k + ahead < candidates.size())
            ExpressionPool::prefetch(candidates[k + ahead]);
        if (k + ahead / 2 < candidates.size())
            ExpressionPool::prefetchVersion(candidates[k + ahead / 2]);
        if (k + ahead / 4 < candidates.size())
            ExpressionPool::prefetchVersionText(candidates[k + ahead / 4]);
    };
    std::size_t read = from;     // into matched
    std::size_t written = from;  // into matched: the provides kept
    std::size_t tested = 0;      // into candidates
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint32_t count = counts[i];
        const std::uint32_t expression = entries[matchedGroups + i].waits.expression;
        if (!isVersioned(expression)) {
            for (std::uint32_t n = 0; n < count; ++n)
                matched[written++] = matched[read++];
            continue;
        }
        std::uint32_t kept = 0;
        for (std::uint32_t n = 0; n < count; ++n, ++read, ++tested) {
            fetch(tested);
            if (ExpressionPool::matches(expression, candidates[tested])) {
                matched[written++] = matched[read];
                ++kept;
            }
        }
        counts[i] = kept;
    }
    matched.resize(written);
}

RequirementGroups::Matches RequirementGroups::matchesOf(std::uint32_t group)
{
    const Group& found = entries[group].matches;
    Match* first = matched.data() + found.first;
    return Matches{first, first + found.count};
}

// A resolver list reads each record's provide at its start.
static_assert(offsetof(RequirementGroups::Match, provide) == 0, "a match starts with its provide");

RequirementGroups::ConstMatches RequirementGroups::matchesOf(std::uint32_t group) const
{
    const Group& found = entries[group].matches;
    const Match* first = matched.data() + found.first;
    return ConstMatches{first, first + found.count};
}

ResolverList RequirementGroups::resolversOf(std::uint32_t group, const char* skippedName) const
{
    const Group& found = entries[group].matches;
    return ResolverList(matched.data() + found.first, found.count, sizeof(Match), offsetof(Match, ownerName),
                        skippedName);
}

void RequirementGroups::grow()
{
    HugeVector<Slot> old(2 * slots.size(), Slot{0, 0});
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.file)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].file)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
}
