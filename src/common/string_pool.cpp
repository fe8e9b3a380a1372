#include "common/string_pool.h"

#include <cstring>

StringPool::StringPool() : index_(&StringPool::textOf, this) {}

StringPool* StringPool::made_ = nullptr;

StringPool& StringPool::instance()
{
    if (!made_)
        made_ = new StringPool;
    return *made_;
}

const char* StringPool::intern(const char* text)
{
    return instance().add(std::string_view(text));
}

const char* StringPool::intern(std::string_view text)
{
    // Pooled texts are C strings: one with a NUL inside is known by its head.
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), '\0', text.size());
    if (nul)
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    return instance().add(text);
}

const char* StringPool::textOf(const void* pool, std::uint32_t handle)
{
    return static_cast<const StringPool*>(pool)->texts_.at(handle);
}

const char* StringPool::intern(std::string_view text, std::uint32_t hash)
{
    return StringPool::text(handle(text, hash));
}

std::uint32_t StringPool::handle(std::string_view text, std::uint32_t hash)
{
    return instance().add(text, hash);
}

std::uint32_t StringPool::handle(const char* text)
{
    const std::string_view view(text);
    return instance().add(view, TextTable::hash(view));
}

void StringPool::prefetch(std::uint32_t hash)
{
    instance().index_.prefetch(hash);
}

const char* StringPool::add(std::string_view text)
{
    return texts_.at(add(text, TextTable::hash(text)));
}

std::uint32_t StringPool::add(std::string_view text, std::uint32_t hash)
{
    if (const std::uint32_t known = index_.findHandle(text, hash))
        return known;
    const std::uint32_t handle = texts_.store(text.size() + 1);
    char* copy = texts_.at(handle);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    // Should listing fail, the copy stays unused in its block.
    index_.insert(handle, hash);
    return handle;
}
