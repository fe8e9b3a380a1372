#include "common/text_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "common/page_prefault.h"

TextBlocks::~TextBlocks()
{
    for (char* block : blocks_)
        std::free(block);
}

std::uint32_t TextBlocks::store(std::size_t size)
{
    // Room in the block list first, so that a new block is never lost.
    if (blocks_.size() == blocks_.capacity())
        blocks_.reserve(2 * blocks_.size() + 16);
    const bool own = size > blockSize;
    if ((own || freeSize_ < size) && blocks_.size() >= maxBlocks)
        throw std::bad_alloc();
    // A record too long for any block gets one of its own; the current block
    // stays current for the records that follow.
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
        // Blocks fill from start to end, and all but the newest fill up.
        prefaultForWriting(block, blockSize);
        blocks_.push_back(block);
        current_ = blocks_.size() - 1;
        freeSize_ = blockSize;
    }
    const std::size_t offset = blockSize - freeSize_;
    const std::size_t taken = std::min(freeSize_, (size + 3) & ~static_cast<std::size_t>(3));
    freeSize_ -= taken;
    return static_cast<std::uint32_t>(current_ << offsetBits | offset >> 2) + 1;
}

void TextBlocks::unstore(std::uint32_t handle, std::size_t size)
{
    if (handle == 0 || size > blockSize || blocks_.empty())
        return;
    const std::uint32_t place = handle - 1;
    const std::size_t offset = std::size_t(place & offsetMask) << 2;
    const std::size_t taken = (size + 3) & ~static_cast<std::size_t>(3);
    if ((place >> offsetBits) == current_ && offset + taken == blockSize - freeSize_)
        freeSize_ += taken;
}
