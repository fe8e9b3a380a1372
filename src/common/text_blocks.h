#ifndef BRIM_COMMON_TEXT_BLOCKS_H
#define BRIM_COMMON_TEXT_BLOCKS_H

#include <cstddef>
#include <cstdint>

// Storage for many small records (texts, with whatever their owner keeps in
// front) that live as long as their owner and never move, each known by a
// 32-bit handle: (block << 14 | offset / 4) + 1. Records start on four-byte
// boundaries in 64 KiB blocks; one longer than a block gets a block of its
// own. A handle turns into its record with two reads of the block list, so a
// hash table can keep handles instead of pointers.
//
// One thread at a time stores. The block list never moves, so a thread that
// was handed a handle may read its record while another stores. Allocation
// failure raises std::bad_alloc, as does storing more than some 16 GiB.
class TextBlocks {
public:
    static const std::size_t blockSize = 65536;

    TextBlocks() : current_(0), freeSize_(0), count_(0) {}
    ~TextBlocks();
    TextBlocks(const TextBlocks&) = delete;
    TextBlocks& operator=(const TextBlocks&) = delete;

    // Room for a record of `size` bytes; its handle, never 0.
    std::uint32_t store(std::size_t size);
    // Gives back the room of the newest record that store(size) made in the
    // current block, so that a caller who could not fill it leaves no hole;
    // any other record keeps its room.
    void unstore(std::uint32_t handle, std::size_t size);
    char* at(std::uint32_t handle) const
    {
        const std::uint32_t place = handle - 1;
        const std::uint32_t block = place >> offsetBits;
        return chunks_[block >> chunkBits][block & (chunkBlocks - 1)] + (std::size_t(place & offsetMask) << 2);
    }

private:
    static const unsigned offsetBits = 14;
    static const std::uint32_t offsetMask = (1u << offsetBits) - 1;
    // No more blocks than this, so that every handle, the + 1 included, fits.
    static const std::size_t maxBlocks = (std::size_t(1) << (32 - offsetBits)) - 1;
    static_assert(blockSize == std::size_t(4) << offsetBits, "an offset / 4 fills its bits");

    // Appends `block`, whose place in the list is there already.
    void append(char* block)
    {
        chunks_[count_ >> chunkBits][count_ & (chunkBlocks - 1)] = block;
        ++count_;
    }

    // The block list: chunks of block addresses, made as needed.
    static const unsigned chunkBits = 10;
    static const std::size_t chunkBlocks = std::size_t(1) << chunkBits;
    static const std::size_t chunkCount = (maxBlocks + chunkBlocks) / chunkBlocks;
    char** chunks_[chunkCount] = {};
    std::size_t current_;   // the block that takes the next short records
    std::size_t freeSize_;  // bytes left in it
    std::size_t count_;     // blocks listed
};

#endif
