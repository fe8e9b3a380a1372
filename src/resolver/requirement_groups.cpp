#include "resolver/requirement_groups.h"

#include "common/error.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version.h"

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t value)
{
    h ^= value + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t address(const void* pointer)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// The version and relation of a capability; null and 0 for a bare name or a
// file.
const Version* versionOf(const Dependency* requirement, ProvidesIndex::Key key, int& relation)
{
    relation = 0;
    if (key.dir)
        return nullptr;
    // A capability: the key says so.
    const DependencyLogical* logical = static_cast<const DependencyLogical*>(requirement);
    if (!logical->hasVersion())
        return nullptr;
    relation = logical->getRelation();
    return &logical->getVersion();
}

std::uint32_t hashOf(ProvidesIndex::Key key, const Version* version, int relation)
{
    std::uint64_t h = mix(address(key.name), address(key.dir));
    if (version) {
        h = mix(h, static_cast<std::uint64_t>(relation));
        h = mix(h, address(version));
    }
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
        if (findExpression(expression, group, matches))
            return true;
        key = ProvidesIndex::Key{ExpressionPool::nameOf(expression), nullptr};
        groups.back().key = key;
        return false;
    }
    key = ProvidesIndex::keyOf(requirement);
    if (2 * (fileGroups + 1) > slots.size())
        grow();
    int relation = 0;
    const Version* version = versionOf(requirement, key, relation);
    const std::uint32_t hash = hashOf(key, version, relation);
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash & mask;
    for (;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (!slot.group)
            break;
        if (slot.hash != hash)
            continue;
        const Group& known = groups[slot.group - 1];
        if (known.key == key && known.relation == relation && known.version == version) {
            group = slot.group - 1;
            matches.first = matched.data() + known.first;
            matches.last = matches.first + known.count;
            return true;
        }
    }
    if (groups.size() >= 0xFFFFFFFEu)
        throw internalError("RequirementGroups", __LINE__);
    group = static_cast<std::uint32_t>(groups.size());
    groups.push_back(Group{key, version, relation, 0, 0});
    slots[at] = Slot{hash, group + 1};
    ++fileGroups;
    return false;
}

bool RequirementGroups::findExpression(std::uint32_t expression, std::uint32_t& group, Matches& matches)
{
    if (expression >= byExpression.size())
        byExpression.resize(ExpressionPool::size() + 1, 0);
    std::uint32_t& known = byExpression[expression];
    if (known) {
        group = known - 1;
        const Group& found = groups[group];
        matches.first = matched.data() + found.first;
        matches.last = matches.first + found.count;
        return true;
    }
    if (groups.size() >= 0xFFFFFFFEu)
        throw internalError("RequirementGroups", __LINE__);
    group = static_cast<std::uint32_t>(groups.size());
    groups.push_back(Group{ProvidesIndex::Key{nullptr, nullptr}, ExpressionPool::versionOf(expression),
                           ExpressionPool::relationOf(expression), 0, 0});
    known = group + 1;
    return false;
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
        matched.push_back(Match{provide, owner, owner->getName(), nullptr});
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
        if (!slot.group)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].group)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
}
