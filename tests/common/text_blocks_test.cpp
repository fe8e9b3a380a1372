#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

// The block list grows in chunks of a thousand blocks and more: records on
// either side of a chunk's end stay where their handles say.
TEST(TextBlocks, RecordsPastTheFirstChunkOfBlocksStayReadable)
{
    TextBlocks blocks;
    std::vector<std::uint32_t> handles;
    for (int i = 0; i < 1100; ++i) {
        const std::uint32_t handle = blocks.store(TextBlocks::blockSize);
        std::snprintf(blocks.at(handle), 16, "record-%d", i);
        handles.push_back(handle);
    }
    for (int i = 0; i < 1100; ++i)
        ASSERT_EQ(std::string(blocks.at(handles[i])), "record-" + std::to_string(i));
    EXPECT_EQ((handles[1099] - 1) >> 14, 1099u) << "one block each";
}

} // namespace
