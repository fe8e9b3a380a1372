#include "common/string_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A handle is (block << offsetBits | offset / 4) + 1: texts start on four-byte
// boundaries, and 0 stays free for the table's empty slots.
const unsigned offsetBits = 14;
const std::uint32_t offsetMask = (1u << offsetBits) - 1;
// No more blocks than this, so that every handle, the + 1 included, fits.
const std::size_t maxBlocks = (std::size_t(1) << (32 - offsetBits)) - 1;

static_assert(StringPool::blockSize == std::size_t(4) << offsetBits, "an offset / 4 fills its bits");

} // namespace

StringPool::StringPool() : index_(&StringPool::textOf, this), current_(0), freeSize_(0) {}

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

const char* StringPool::textOf(const void* pool, std::uint32_t handle)
{
    const std::uint32_t at = handle - 1;
    return static_cast<const StringPool*>(pool)->blocks_[at >> offsetBits] + (std::size_t(at & offsetMask) << 2);
}

const char* StringPool::intern(std::string_view text, std::uint32_t hash)
{
    return instance().add(text, hash);
}

void StringPool::prefetch(std::uint32_t hash)
{
    instance().index_.prefetch(hash);
}

const char* StringPool::add(std::string_view text)
{
    return add(text, TextTable::hash(text));
}

const char* StringPool::add(std::string_view text, std::uint32_t hash)
{
    if (const char* known = index_.find(text, hash))
        return known;
    const std::uint32_t handle = store(text.size() + 1);
    char* copy = const_cast<char*>(textOf(this, handle));
    if (!text.empty())
        std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    // Should listing fail, the copy stays unused in its block.
    index_.insert(handle, hash);
    return copy;
}

std::uint32_t StringPool::store(std::size_t size)
{
    // Room in the block list first, so that a new block is never lost.
    if (blocks_.size() == blocks_.capacity())
        blocks_.reserve(2 * blocks_.size() + 16);
    const bool own = size > blockSize;
    if ((own || freeSize_ < size) && blocks_.size() >= maxBlocks)
        throw std::bad_alloc();
    // A text too long for any block gets one of its own; the current block
    // stays current for the texts that follow.
    if (own) {
        char* block = static_cast<char*>(std::malloc(size));
        if (!block)
            throw std::bad_alloc();
        blocks_.push_back(block);
        return static_cast<std::uint32_t>((blocks_.size() - 1) << offsetBits) + 1;
    }
    if (freeSize_ < size) {
        char* block = static_cast<char*>(std::malloc(blockSize));
        if (!block)
            throw std::bad_alloc();
        blocks_.push_back(block);
        current_ = blocks_.size() - 1;
        freeSize_ = blockSize;
    }
    const std::size_t offset = blockSize - freeSize_;
    const std::size_t taken = std::min(freeSize_, (size + 3) & ~static_cast<std::size_t>(3));
    freeSize_ -= taken;
    return static_cast<std::uint32_t>(current_ << offsetBits | offset >> 2) + 1;
}
