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
const std::size_t objectAlignment = VersionPool::objectAlignment;

struct Pool {
    explicit Pool(std::size_t objectSize_) : objectSize(objectSize_), table(&textOf, this) {}

    static const char* textOf(const void* pool, std::uint32_t handle)
    {
        const Pool* self = static_cast<const Pool*>(pool);
        return VersionPool::alignedObject(self->texts.at(handle)) + self->objectSize;
    }

    const std::size_t objectSize;  // of the kind this pool holds
    TextBlocks texts;
    TextTable table;
};

// The handle of the pooled `Kind` of `text`; `pool` is made on first use.
template <class Kind>
std::uint32_t pooled(Pool*& pool, std::string_view view, std::uint32_t hash)
{
    static_assert(alignof(Kind) <= objectAlignment, "a version object fits the alignment it is given");
    if (!pool)
        pool = new Pool(sizeof(Kind));
    if (const std::uint32_t known = pool->table.findHandle(view, hash))
        return known;
    // Never freed, like the table.
    const std::size_t size = objectAlignment - 4 + sizeof(Kind) + view.size() + 1;
    const std::uint32_t handle = pool->texts.store(size);
    if (handle >= VersionPool::handleLimit) {
        pool->texts.unstore(handle, size);
        throw std::bad_alloc();
    }
    char* object = VersionPool::alignedObject(pool->texts.at(handle));
    try {
        ::new (object) Kind(std::string(view));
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
    return handle;
}

Pool* plainPool = nullptr;
Pool* debianPool = nullptr;

} // namespace

const TextBlocks* VersionPool::plainTexts_ = nullptr;
const TextBlocks* VersionPool::debianTexts_ = nullptr;

const Version* VersionPool::get(const char* text)
{
    return at(handle(text));
}

std::uint32_t VersionPool::handle(const char* text)
{
    const std::string_view view(text);
    return handle(view, TextTable::hash(view));
}

const Version* VersionPool::get(std::string_view text, std::uint32_t hash)
{
    return at(handle(text, hash));
}

std::uint32_t VersionPool::handle(std::string_view text, std::uint32_t hash)
{
    const std::uint32_t made = pooled<Version>(plainPool, text, hash);
    // Set once: readers in other threads may look at it.
    if (!plainTexts_)
        plainTexts_ = &plainPool->texts;
    return made;
}

void VersionPool::prefetch(std::uint32_t hash)
{
    if (plainPool)
        plainPool->table.prefetch(hash);
}

const Version* VersionPool::getDebian(const char* text)
{
    return at(debianHandle(text));
}

std::uint32_t VersionPool::debianHandle(const char* text)
{
    const std::string_view view(text);
    const std::uint32_t made = pooled<DebVersion>(debianPool, view, TextTable::hash(view));
    if (!debianTexts_)
        debianTexts_ = &debianPool->texts;
    return made | debianBit;
}

unsigned long VersionPool::size()
{
    return plainPool ? plainPool->table.size() : 0;
}
