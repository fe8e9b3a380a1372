#include "resolver/requirement_groups.h"

#include "common/error.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version.h"

namespace {

std::uint32_t hashOf(ProvidesIndex::Key key)
{
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.name) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<std::uintptr_t>(key.dir) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

} // namespace

RequirementGroups::RequirementGroups(std::size_t expected)
    : byExpression(ExpressionPool::size() + 1, 0), slots(16, Slot{0, 0})
{
    // Most expressions have a single match: this spares the copies of growth.
    groups.reserve(expected);
    matched.reserve(expected);
}

bool RequirementGroups::find(const Dependency* requirement, ProvidesIndex::Key& key, std::uint32_t& group,
                             Matches& matches)
{
    if (const std::uint32_t expression = requirement->getExpression()) {
        if (expression >= byExpression.size())
            byExpression.resize(ExpressionPool::size() + 1, 0);
        std::uint32_t& known = byExpression[expression];
        if (known)
            return found(known - 1, group, matches);
        key = ProvidesIndex::keyOf(requirement);
        known = addGroup(group) + 1;
        return false;
    }
    // A file: its key is its whole path.
    key = ProvidesIndex::keyOf(requirement);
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
            return found(fileKeys[slot.file - 1].group, group, matches);
    }
    fileKeys.push_back(FileKey{key, addGroup(group)});
    slots[at] = Slot{hash, static_cast<std::uint32_t>(fileKeys.size())};
    return false;
}

bool RequirementGroups::found(std::uint32_t known, std::uint32_t& group, Matches& matches) const
{
    group = known;
    matches.first = const_cast<Match*>(matched.data()) + groups[known].first;
    matches.last = matches.first + groups[known].count;
    return true;
}

std::uint32_t RequirementGroups::addGroup(std::uint32_t& group)
{
    if (groups.size() >= 0xFFFFFFFEu)
        throw internalError("RequirementGroups", __LINE__);
    group = static_cast<std::uint32_t>(groups.size());
    groups.push_back(Group{0, 0});
    return group;
}

RequirementGroups::Matches RequirementGroups::add(const std::vector<Dependency*>& provides)
{
    Group& group = groups.back();
    if (matched.size() + provides.size() > 0xFFFFFFFFu)
        throw internalError("RequirementGroups", __LINE__);
    group.first = static_cast<std::uint32_t>(matched.size());
    group.count = static_cast<std::uint32_t>(provides.size());
    for (Dependency* provide : provides) {
        Package* owner = provide->getOwner();
        matched.push_back(Match{provide, owner, owner->getName(), 0});
    }
    Match* first = matched.data() + group.first;
    return Matches{first, first + group.count};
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
