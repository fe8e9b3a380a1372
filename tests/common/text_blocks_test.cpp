#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "common/text_blocks.h"

namespace {

TEST(TextBlocks, TheNewestRecordsRoomComesBack)
{
    TextBlocks blocks;
    const std::uint32_t kept = blocks.store(8);
    std::memcpy(blocks.at(kept), "kept", 5);
    const std::uint32_t given = blocks.store(10);
    blocks.unstore(given, 10);
    EXPECT_EQ(blocks.store(12), given);
    EXPECT_STREQ(blocks.at(kept), "kept");
}

TEST(TextBlocks, AnOlderRecordKeepsItsRoom)
{
    TextBlocks blocks;
    const std::uint32_t first = blocks.store(8);
    const std::uint32_t second = blocks.store(8);
    std::memcpy(blocks.at(second), "second", 7);
    blocks.unstore(first, 8);
    const std::uint32_t third = blocks.store(8);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_STREQ(blocks.at(second), "second");

    // Nor does a record of a block that is no longer the current one.
    const std::uint32_t last = blocks.store(TextBlocks::blockSize - 8);
    EXPECT_NE(last >> 14, first >> 14);
    blocks.unstore(third, 8);
    EXPECT_NE(blocks.store(8), third);
}

} // namespace
