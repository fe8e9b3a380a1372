#include "common/string_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

StringPool::StringPool() : free_(nullptr), freeSize_(0) {}

StringPool& StringPool::instance()
{
    static StringPool* pool = new StringPool;
    return *pool;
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

const char* StringPool::add(std::string_view text)
{
    const std::uint64_t hash = TextTable::hash(text);
    if (const char* known = index_.find(text, hash))
        return known;
    char* copy = store(text.size() + 1);
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    // Should listing fail, the copy stays unused in its block.
    index_.insert(copy, hash);
    return copy;
}

char* StringPool::store(std::size_t size)
{
    // Room in the block list first, so that a new block is never lost.
    if (blocks_.size() == blocks_.capacity())
        blocks_.reserve(2 * blocks_.size() + 16);
    // A text too long for any block gets one of its own; the current block
    // stays current for the texts that follow.
    if (size > blockSize) {
        char* own = static_cast<char*>(std::malloc(size));
        if (!own)
            throw std::bad_alloc();
        blocks_.push_back(own);
        return own;
    }
    if (freeSize_ < size) {
        char* block = static_cast<char*>(std::malloc(blockSize));
        if (!block)
            throw std::bad_alloc();
        blocks_.push_back(block);
        free_ = block;
        freeSize_ = blockSize;
    }
    char* copy = free_;
    const std::size_t taken = std::min(freeSize_, (size + 3) & ~static_cast<std::size_t>(3));
    free_ += taken;
    freeSize_ -= taken;
    return copy;
}
