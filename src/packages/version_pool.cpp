#include "packages/version_pool.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/huge_page_allocator.h"
#include "common/slot_pool.h"
#include "packages/version.h"

// The texts are kept here rather than in the StringPool: version texts are not
// names, and one lookup by text costs less than interning and then a second
// lookup by address.

namespace {

// Eight bytes at a time: version texts are short.
std::uint64_t hashOf(const char* text, std::size_t length)
{
    std::uint64_t h = length * 0x9e3779b97f4a7c15ULL;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        h = (h ^ word) * 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 31;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text + i, length - i);
    h = (h ^ tail) * 0x94d049bb133111ebULL;
    return h ^ (h >> 29);
}

// Open addressing; the full hash is kept so that a probe rarely reads a text.
struct Table {
    struct Entry {
        std::uint64_t hash = 0;
        std::size_t length = 0;
        const char* text = nullptr;  // null: a free entry
        const Version* version = nullptr;
    };

    HugeVector<Entry> entries = HugeVector<Entry>(1024);
    unsigned long used = 0;

    Entry& find(std::uint64_t hash, const char* text, std::size_t length)
    {
        const std::size_t mask = entries.size() - 1;
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        for (;; at = (at + 1) & mask) {
            Entry& entry = entries[at];
            if (!entry.text)
                return entry;
            if (entry.hash == hash && entry.length == length && std::memcmp(entry.text, text, length) == 0)
                return entry;
        }
    }

    void grow()
    {
        HugeVector<Entry> old(entries.size() * 2);
        old.swap(entries);
        const std::size_t mask = entries.size() - 1;
        for (const Entry& entry : old) {
            if (!entry.text)
                continue;
            std::size_t at = static_cast<std::size_t>(entry.hash) & mask;
            while (entries[at].text)
                at = (at + 1) & mask;
            entries[at] = entry;
        }
    }
};

Table* table = nullptr;

// A copy of the text for the table's own key; never freed, like the table.
const char* keep(const char* text, std::size_t length)
{
    char* copy = static_cast<char*>(SlotPool::allocate(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

const Version* VersionPool::get(const char* text)
{
    if (!table)
        table = new Table;
    const std::size_t length = std::strlen(text);
    const std::uint64_t hash = hashOf(text, length);
    Table::Entry* entry = &table->find(hash, text, length);
    if (entry->version)
        return entry->version;

    void* slot = SlotPool::allocate(sizeof(Version));
    Version* made;
    try {
        made = ::new (slot) Version(std::string(text, length));
    } catch (...) {
        SlotPool::release(slot, sizeof(Version));
        throw;
    }
    // Kept under half full, so probes stay short.
    if (2 * (table->used + 1) > table->entries.size()) {
        table->grow();
        entry = &table->find(hash, text, length);
    }
    entry->hash = hash;
    entry->length = length;
    entry->text = keep(text, length);
    entry->version = made;
    ++table->used;
    return made;
}

unsigned long VersionPool::size()
{
    return table ? table->used : 0;
}
