#include "packages/resolution_table.h"

#include <vector>

namespace {

struct Entry {
    std::unique_ptr<ResolverSource> source;
    std::uint32_t holders = 0;
};

struct Table {
    std::vector<Entry> entries = std::vector<Entry>(1);  // number 0 is none
    std::vector<std::uint32_t> free;
};

Table& table()
{
    static Table* made = new Table;
    return *made;
}

} // namespace

namespace ResolutionTable {

std::uint32_t add(std::unique_ptr<ResolverSource> source)
{
    Table& t = table();
    // Room first, so that nothing is half done when it is missing.
    t.free.reserve(t.entries.size());
    std::uint32_t id;
    if (!t.free.empty()) {
        id = t.free.back();
        t.free.pop_back();
    } else {
        t.entries.emplace_back();
        id = static_cast<std::uint32_t>(t.entries.size() - 1);
    }
    t.entries[id].source = std::move(source);
    t.entries[id].holders = 1;
    return id;
}

void acquire(std::uint32_t id)
{
    if (id)
        ++table().entries[id].holders;
}

void release(std::uint32_t id) noexcept
{
    if (!id)
        return;
    Table& t = table();
    Entry& entry = t.entries[id];
    if (--entry.holders)
        return;
    entry.source.reset();
    // Never fails: add reserved a place for every number.
    t.free.push_back(id);
}

const ResolverSource* get(std::uint32_t id)
{
    return table().entries[id].source.get();
}

std::uint32_t holders(std::uint32_t id)
{
    return table().entries[id].holders;
}

} // namespace ResolutionTable
