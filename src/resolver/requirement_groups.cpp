#include "resolver/requirement_groups.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

#include "common/error.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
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

std::uint64_t hashOf(const Dependency* requirement)
{
    if (const DependencyLogical* logical = dynamic_cast<const DependencyLogical*>(requirement)) {
        std::uint64_t h = mix(1, address(logical->getNameText()));
        if (!logical->hasVersion())
            return h;
        const Version& version = logical->getVersion();
        h = mix(h, static_cast<std::uint64_t>(logical->getRelation()));
        h = mix(h, version.hasEpoch ? version.epoch : 0);
        h = mix(h, std::hash<std::string>()(version.version));
        return mix(h, std::hash<std::string>()(version.release));
    }
    if (const DependencyFile* file = dynamic_cast<const DependencyFile*>(requirement))
        return mix(mix(2, address(file->getDirName())), address(file->getBaseName()));
    throw internalError("RequirementGroups", __LINE__);
}

bool sameVersion(const Version& a, const Version& b)
{
    return &a == &b
           || (typeid(a) == typeid(b) && a.hasEpoch == b.hasEpoch && (!a.hasEpoch || a.epoch == b.epoch)
               && a.version == b.version && a.release == b.release);
}

bool sameExpression(const Dependency* a, const Dependency* b)
{
    if (const DependencyLogical* x = dynamic_cast<const DependencyLogical*>(a)) {
        const DependencyLogical* y = dynamic_cast<const DependencyLogical*>(b);
        if (!y || x->getNameText() != y->getNameText() || x->getRelation() != y->getRelation()
            || x->hasVersion() != y->hasVersion())
            return false;
        return !x->hasVersion() || sameVersion(x->getVersion(), y->getVersion());
    }
    const DependencyFile* x = dynamic_cast<const DependencyFile*>(a);
    const DependencyFile* y = dynamic_cast<const DependencyFile*>(b);
    return x && y && x->getDirName() == y->getDirName() && x->getBaseName() == y->getBaseName();
}

} // namespace

RequirementGroups::RequirementGroups(std::size_t expected) : used(0), pending(0)
{
    std::size_t size = 16;
    while (size < 2 * expected)
        size *= 2;
    slots.assign(size, Group{nullptr, 0, 0, 0});
}

bool RequirementGroups::find(const Dependency* requirement, Matches& matches)
{
    if (2 * (used + 1) > slots.size())
        grow();
    const std::uint64_t hash = hashOf(requirement);
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    for (;; at = (at + 1) & mask) {
        Group& group = slots[at];
        if (!group.requirement)
            break;
        if (group.hash == hash && sameExpression(group.requirement, requirement)) {
            matches.first = matched.data() + group.first;
            matches.last = matches.first + group.count;
            return true;
        }
    }
    slots[at] = Group{requirement, hash, 0, 0};
    ++used;
    pending = at;
    return false;
}

void RequirementGroups::add(Dependency* const* first, Dependency* const* last)
{
    Group& group = slots[pending];
    if (matched.size() + static_cast<std::size_t>(last - first) > 0xFFFFFFFFu)
        throw internalError("RequirementGroups", __LINE__);
    group.first = static_cast<std::uint32_t>(matched.size());
    group.count = static_cast<std::uint32_t>(last - first);
    matched.insert(matched.end(), first, last);
}

void RequirementGroups::grow()
{
    std::vector<Group> old(2 * slots.size(), Group{nullptr, 0, 0, 0});
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Group& group : old) {
        if (!group.requirement)
            continue;
        std::size_t at = static_cast<std::size_t>((group.hash * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (slots[at].requirement)
            at = (at + 1) & mask;
        slots[at] = group;
    }
}
