#include "packages/version_pool.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/text_blocks.h"
#include "common/text_table.h"
#include "packages/deb_version.h"
#include "packages/version.h"

// The texts are kept here rather than in the StringPool: version texts are not
// names, and one lookup by text costs less than interning and then a second
// lookup by address. Each kept text follows its version object in one record,
// so the text table's answer leads straight to it; the table's handle of a
// text is its record's handle in `texts`. The objects are never freed, so they
// need no pool slot of their own: the slots of a package read from a record
// then lie together (package.h).

namespace {

// Records start on four-byte boundaries; a version object needs eight.
const std::size_t objectAlignment = 8;

char* alignedObject(char* record)
{
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(record);
    return record + ((objectAlignment - at % objectAlignment) % objectAlignment);
}

struct Pool {
    explicit Pool(std::size_t objectSize_) : objectSize(objectSize_), table(&textOf, this) {}

    static const char* textOf(const void* pool, std::uint32_t handle)
    {
        const Pool* self = static_cast<const Pool*>(pool);
        return alignedObject(self->texts.at(handle)) + self->objectSize;
    }

    const std::size_t objectSize;  // of the kind this pool holds
    TextBlocks texts;
    TextTable table;
};

// The pooled `Kind` of `text`; `pool` is made on first use.
template <class Kind>
const Version* pooled(Pool*& pool, std::string_view view, std::uint32_t hash)
{
    static_assert(alignof(Kind) <= objectAlignment, "a version object fits the alignment it is given");
    if (!pool)
        pool = new Pool(sizeof(Kind));
    if (const char* known = pool->table.find(view, hash))
        return reinterpret_cast<const Kind*>(known - sizeof(Kind));
    // Never freed, like the table.
    const std::size_t size = objectAlignment - 4 + sizeof(Kind) + view.size() + 1;
    const std::uint32_t handle = pool->texts.store(size);
    char* object = alignedObject(pool->texts.at(handle));
    const Kind* made;
    try {
        made = ::new (object) Kind(std::string(view));
    } catch (...) {
        // A text that makes no version must not cost room each time it comes.
        pool->texts.unstore(handle, size);
        throw;
    }
    char* text = object + sizeof(Kind);
    std::memcpy(text, view.data(), view.size());
    text[view.size()] = '\0';
    // Should listing fail, the record's place stays unused.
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
