#include "packages/version_pool.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "common/slot_pool.h"
#include "common/string_pool.h"
#include "packages/version.h"

namespace {

// Open addressing on the interned text's address: equal texts have equal
// addresses, so a probe compares pointers only.
struct Table {
    struct Entry {
        const char* text = nullptr;
        const Version* version = nullptr;
    };

    std::vector<Entry> entries = std::vector<Entry>(1024);
    unsigned long used = 0;

    static std::size_t slotOf(const char* text, std::size_t mask)
    {
        std::uint64_t key = reinterpret_cast<std::uintptr_t>(text);
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ULL;
        key ^= key >> 32;
        return static_cast<std::size_t>(key) & mask;
    }

    Entry& find(const char* text)
    {
        const std::size_t mask = entries.size() - 1;
        std::size_t at = slotOf(text, mask);
        while (entries[at].text && entries[at].text != text)
            at = (at + 1) & mask;
        return entries[at];
    }

    void grow()
    {
        std::vector<Entry> old(entries.size() * 2);
        old.swap(entries);
        for (const Entry& entry : old)
            if (entry.text)
                find(entry.text) = entry;
    }
};

Table* table = nullptr;

} // namespace

const Version* VersionPool::get(const char* text)
{
    if (!table)
        table = new Table;
    const char* key = StringPool::intern(text);
    Table::Entry* entry = &table->find(key);
    if (entry->version)
        return entry->version;

    void* slot = SlotPool::allocate(sizeof(Version));
    Version* made;
    try {
        made = ::new (slot) Version(std::string(key));
    } catch (...) {
        SlotPool::release(slot, sizeof(Version));
        throw;
    }
    // Kept under half full, so probes stay short.
    if (2 * (table->used + 1) > table->entries.size()) {
        table->grow();
        entry = &table->find(key);
    }
    entry->text = key;
    entry->version = made;
    ++table->used;
    return made;
}

unsigned long VersionPool::size()
{
    return table ? table->used : 0;
}
