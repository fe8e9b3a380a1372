#include "packages/version_pool.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/slot_pool.h"
#include "common/text_blocks.h"
#include "common/text_table.h"
#include "packages/deb_version.h"
#include "packages/version.h"

// The texts are kept here rather than in the StringPool: version texts are not
// names, and one lookup by text costs less than interning and then a second
// lookup by address. Each kept text is preceded by its version, so the text
// table's answer leads straight to it; the table's handle of a text is its
// record's handle in `texts`.

namespace {

struct Pool {
    Pool() : table(&textOf, this) {}

    static const char* textOf(const void* pool, std::uint32_t handle)
    {
        return static_cast<const Pool*>(pool)->texts.at(handle) + sizeof(const Version*);
    }

    TextBlocks texts;
    TextTable table;
};

const Version* versionOf(const char* keptText)
{
    const Version* version;
    std::memcpy(&version, keptText - sizeof version, sizeof version);
    return version;
}

// The pooled `Kind` of `text`; `pool` is made on first use.
template <class Kind>
const Version* pooled(Pool*& pool, std::string_view view, std::uint32_t hash)
{
    if (!pool)
        pool = new Pool;
    if (const char* known = pool->table.find(view, hash))
        return versionOf(known);
    void* slot = SlotPool::allocate(sizeof(Kind));
    Kind* made;
    std::uint32_t handle;
    try {
        made = ::new (slot) Kind(std::string(view));
        try {
            handle = pool->texts.store(sizeof(const Version*) + view.size() + 1);
        } catch (...) {
            made->~Kind();
            throw;
        }
    } catch (...) {
        SlotPool::release(slot, sizeof(Kind));
        throw;
    }
    // Never freed, like the table.
    char* record = pool->texts.at(handle);
    const Version* version = made;
    std::memcpy(record, &version, sizeof version);
    std::memcpy(record + sizeof version, view.data(), view.size());
    record[sizeof version + view.size()] = '\0';
    // Should listing fail, the text's place stays unused.
    pool->table.insert(handle, hash);
    return made;
}

Pool* plainPool = nullptr;
Pool* debianPool = nullptr;

} // namespace

const Version* VersionPool::get(const char* text)
{
    const std::string_view view(text);
    return pooled<Version>(plainPool, view, TextTable::hash(view));
}

const Version* VersionPool::get(std::string_view text, std::uint32_t hash)
{
    return pooled<Version>(plainPool, text, hash);
}

void VersionPool::prefetch(std::uint32_t hash)
{
    if (plainPool)
        plainPool->table.prefetch(hash);
}

const Version* VersionPool::getDebian(const char* text)
{
    const std::string_view view(text);
    return pooled<DebVersion>(debianPool, view, TextTable::hash(view));
}

unsigned long VersionPool::size()
{
    return plainPool ? plainPool->table.size() : 0;
}
