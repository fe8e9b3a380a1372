#include "resolver/requirement_groups.h"

#include "common/error.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version.h"
#include "progress/cancellation.h"

namespace {

std::uint32_t hashOf(ProvidesIndex::Key key)
{
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.name) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<std::uintptr_t>(key.dir) * 0xC2B2AE3D27D4EB4Full;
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
    groups.reserve(expected);
    waiting.reserve(expected);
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
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (!slot.file)
            break;
        if (slot.hash == hash && fileKeys[slot.file - 1].key == key)
            return fileKeys[slot.file - 1].group;
    }
    // Room first: a group must never wait for a key that was not kept.
    if (fileKeys.size() == fileKeys.capacity())
        fileKeys.reserve(2 * fileKeys.size() + 16);
    fileKeys.push_back(FileKey{key, addGroup(Waiting{0, static_cast<std::uint32_t>(fileKeys.size())})});
    slots[at] = Slot{hash, static_cast<std::uint32_t>(fileKeys.size())};
    return fileKeys.back().group;
}

std::uint32_t RequirementGroups::addGroup(Waiting waits)
{
    if (groups.size() >= 0xFFFFFFFEu)
        throw internalError("RequirementGroups", __LINE__);
    groups.push_back(Group{0, 0});
    try {
        waiting.push_back(waits);
    } catch (...) {
        groups.pop_back();
        throw;
    }
    return static_cast<std::uint32_t>(groups.size() - 1);
}

ProvidesIndex::Key RequirementGroups::keyOf(Waiting waits) const
{
    return waits.expression ? ProvidesIndex::Key{ExpressionPool::nameOf(waits.expression), nullptr}
                            : fileKeys[waits.file].key;
}

void RequirementGroups::matchNew(const ProvidesIndex& provides)
{
    // How many lookups ahead a read is asked for: the index's bucket and a
    // provide, and half as many the bucket's first entry and the provide's
    // owner.
    const std::size_t ahead = 8;
    // Every provide of each waiting group's key, one group after the other,
    // and how many each has: a file or a bare name takes them all.
    HugeVector<Dependency*> found;
    HugeVector<std::uint32_t> counts;
    // Beside each provide of a versioned capability's group, the provide's
    // expression, to be tested in a pass of its own: a test waits on two
    // expressions and their versions scattered over the pool, and there the
    // next tests' are fetched while one is made.
    HugeVector<std::uint32_t> candidates;
    counts.reserve(waiting.size());
    // About one match a group in a package universe.
    found.reserve(waiting.size());
    candidates.reserve(waiting.size());
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (i % 4096 == 0)
            cancellation::checkPoint();
        if (i + ahead < waiting.size()) {
            provides.prefetch(keyOf(waiting[i + ahead]), false);
            ExpressionPool::prefetch(waiting[i + ahead].expression);
        }
        if (i + ahead / 2 < waiting.size())
            provides.prefetch(keyOf(waiting[i + ahead / 2]), true);
        const bool versioned = isVersioned(waiting[i].expression);
        const std::size_t before = found.size();
        for (ProvidesIndex::const_iterator p = provides.find(keyOf(waiting[i])); p != provides.end(); ++p) {
            found.push_back(*p);
            if (versioned)
                candidates.push_back(p.expression());
        }
        counts.push_back(static_cast<std::uint32_t>(found.size() - before));
    }
    testVersions(found, counts, candidates);
    HugeVector<std::uint32_t>().swap(candidates);
    if (matched.size() + found.size() > 0xFFFFFFFFu)
        throw internalError("RequirementGroups", __LINE__);
    matched.reserve(matched.size() + found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (k + ahead < found.size())
            __builtin_prefetch(found[k + ahead]);
        if (k + ahead / 2 < found.size())
            __builtin_prefetch(found[k + ahead / 2]->getOwner());
        Package* owner = found[k]->getOwner();
        matched.push_back(Match{found[k], owner, owner->getName(), 0});
    }
    std::uint32_t first = static_cast<std::uint32_t>(matched.size() - found.size());
    for (const std::uint32_t count : counts) {
        groups[matchedGroups++] = Group{first, count};
        first += count;
    }
    HugeVector<Waiting>().swap(waiting);
}

void RequirementGroups::testVersions(HugeVector<Dependency*>& found, HugeVector<std::uint32_t>& counts,
                                     const HugeVector<std::uint32_t>& candidates) const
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
    std::size_t read = 0;     // into found
    std::size_t written = 0;  // into found: the provides kept
    std::size_t tested = 0;   // into candidates
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::uint32_t count = counts[i];
        const std::uint32_t expression = waiting[i].expression;
        if (!isVersioned(expression)) {
            for (std::uint32_t n = 0; n < count; ++n)
                found[written++] = found[read++];
            continue;
        }
        std::uint32_t kept = 0;
        for (std::uint32_t n = 0; n < count; ++n, ++read, ++tested) {
            fetch(tested);
            if (ExpressionPool::matches(expression, candidates[tested])) {
                found[written++] = found[read];
                ++kept;
            }
        }
        counts[i] = kept;
    }
    found.resize(written);
}

RequirementGroups::Matches RequirementGroups::matchesOf(std::uint32_t group)
{
    Match* first = matched.data() + groups[group].first;
    return Matches{first, first + groups[group].count};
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
