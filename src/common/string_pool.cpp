#include "common/string_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

std::size_t StringPool::TextHash::operator()(const char* text) const
{
    std::size_t h = 0;
    for (; *text; ++text)
        h = 5 * h + static_cast<std::size_t>(static_cast<signed char>(*text));
    return h;
}

bool StringPool::TextEqual::operator()(const char* a, const char* b) const
{
    return std::strcmp(a, b) == 0;
}

StringPool::StringPool() : index_(100), free_(nullptr), freeSize_(0) {}

const char* StringPool::intern(const char* text)
{
    static StringPool* pool = new StringPool;
    return pool->add(text);
}

const char* StringPool::intern(std::string_view text)
{
    return intern(std::string(text).c_str());
}

const char* StringPool::add(const char* text)
{
    const auto known = index_.find(text);
    if (known != index_.end())
        return *known;
    const std::size_t size = std::strlen(text) + 1;
    char* copy = store(size);
    std::memcpy(copy, text, size);
    index_.insert(copy);
    return copy;
}

char* StringPool::store(std::size_t size)
{
    // A text too long for any block gets one of its own; the current block
    // stays current for the texts that follow.
    blocks_.reserve(blocks_.size() + 1);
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
