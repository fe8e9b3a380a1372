#include "packages/version_pool.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/slot_pool.h"
#include "common/text_table.h"
#include "packages/version.h"

// The texts are kept here rather than in the StringPool: version texts are not
// names, and one lookup by text costs less than interning and then a second
// lookup by address. Each kept text is preceded by its version, so the text
// table's answer leads straight to it.

namespace {

struct Kept {
    const Version* version;
    char text[1];  // NUL-terminated, as long as needed
};

TextTable* table = nullptr;

const Version* versionOf(const char* keptText)
{
    return reinterpret_cast<const Kept*>(keptText - offsetof(Kept, text))->version;
}

} // namespace

const Version* VersionPool::get(const char* text)
{
    if (!table)
        table = new TextTable;
    const std::string_view view(text);
    const std::uint64_t hash = TextTable::hash(view);
    if (const char* known = table->find(view, hash))
        return versionOf(known);

    void* slot = SlotPool::allocate(sizeof(Version));
    Version* made;
    try {
        made = ::new (slot) Version(std::string(view));
    } catch (...) {
        SlotPool::release(slot, sizeof(Version));
        throw;
    }
    // Never freed, like the table.
    Kept* kept = static_cast<Kept*>(SlotPool::allocate(offsetof(Kept, text) + view.size() + 1));
    kept->version = made;
    std::memcpy(kept->text, text, view.size() + 1);
    table->insert(kept->text, hash);
    return made;
}

unsigned long VersionPool::size()
{
    return table ? table->size() : 0;
}
