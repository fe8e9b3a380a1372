#include "common/text_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "common/page_prefault.h"

TextBlocks::~TextBlocks()
{
    for (std::size_t i = 0; i < count_; ++i)
        std::free(chunks_[i >> chunkBits][i & (chunkBlocks - 1)]);
    for (char** chunk : chunks_)
        delete[] chunk;
}

std::uint32_t TextBlocks::store(std::size_t size)
{
    const bool own = size > blockSize;
    if ((own || freeSize_ < size) && count_ >= maxBlocks)
        throw std::bad_alloc();
    // Room in the block list first, so that a new block is never lost.
    char**& chunk = chunks_[count_ >> chunkBits];
    if (!chunk)
        chunk = new char*[chunkBlocks]();
    // A record too long for any block gets one of its own; the current block
    // stays current for the records that follow.
    if (own) {
        char* block = static_cast<char*>(std::malloc(size));
        if (!block)
            throw std::bad_alloc();
        append(block);
        return static_cast<std::uint32_t>((count_ - 1) << offsetBits) + 1;
    }
    if (freeSize_ < size) {
        char* block = static_cast<char*>(std::malloc(blockSize));
        if (!block)
            throw std::bad_alloc();
        // Blocks fill from start to end, and all but the newest fill up.
        prefaultForWriting(block, blockSize);
        append(block);
        current_ = count_ - 1;
        freeSize_ = blockSize;
    }
    const std::size_t offset = blockSize - freeSize_;
    const std::size_t taken = std::min(freeSize_, (size + 3) & ~static_cast<std::size_t>(3));
    freeSize_ -= taken;
    return static_cast<std::uint32_t>(current_ << offsetBits | offset >> 2) + 1;
}

void TextBlocks::unstore(std::uint32_t handle, std::size_t size)
{
    if (handle == 0 || size > blockSize || count_ == 0)
        return;
    const std::uint32_t place = handle - 1;
    const std::size_t offset = std::size_t(place & offsetMask) << 2;
    const std::size_t taken = (size + 3) & ~static_cast<std::size_t>(3);
    if ((place >> offsetBits) == current_ && offset + taken == blockSize - freeSize_)
        freeSize_ += taken;
}
