#include "packages/version_pool.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/slot_pool.h"
#include "common/text_table.h"
#include "packages/deb_version.h"
#include "packages/version.h"

// The texts are kept here rather than in the StringPool: version texts are not
// names, and one lookup by text costs less than interning and then a second
// lookup by address. Each kept text is preceded by its version, so the text
// table's answer leads straight to it; the table's handle of a text is its
// place in `texts`, plus one.

namespace {

struct Kept {
    const Version* version;
    char text[1];  // NUL-terminated, as long as needed
};

struct Pool {
    Pool() : table(&textOf, this) {}

    static const char* textOf(const void* pool, std::uint32_t handle)
    {
        return static_cast<const Pool*>(pool)->texts[handle - 1];
    }

    std::vector<const char*> texts;
    TextTable table;
};

const Version* versionOf(const char* keptText)
{
    return reinterpret_cast<const Kept*>(keptText - offsetof(Kept, text))->version;
}

// The pooled `Kind` of `text`; `pool` is made on first use.
template <class Kind>
const Version* pooled(Pool*& pool, std::string_view view, std::uint32_t hash)
{
    if (!pool)
        pool = new Pool;
    if (const char* known = pool->table.find(view, hash))
        return versionOf(known);
    // Room for the text's place first, so that the push below cannot fail.
    if (pool->texts.size() == pool->texts.capacity())
        pool->texts.reserve(2 * pool->texts.size() + 1024);

    void* slot = SlotPool::allocate(sizeof(Kind));
    Kind* made;
    try {
        made = ::new (slot) Kind(std::string(view));
    } catch (...) {
        SlotPool::release(slot, sizeof(Kind));
        throw;
    }
    // Never freed, like the table.
    Kept* kept = static_cast<Kept*>(SlotPool::allocate(offsetof(Kept, text) + view.size() + 1));
    kept->version = made;
    std::memcpy(kept->text, view.data(), view.size());
    kept->text[view.size()] = '\0';
    pool->texts.push_back(kept->text);
    // Should listing fail, the text's place stays unused.
    pool->table.insert(static_cast<std::uint32_t>(pool->texts.size()), hash);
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
