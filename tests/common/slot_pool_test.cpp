#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "common/slot_pool.h"

namespace {

TEST(SlotPool, ReleasedSlotGoesToTheNextRequestOfItsSize)
{
    void* first = SlotPool::allocate(40);
    void* second = SlotPool::allocate(40);
    EXPECT_NE(first, second);
    SlotPool::release(first, 40);
    // Another size does not take it; a size that rounds to the same step does.
    void* other = SlotPool::allocate(48);
    EXPECT_NE(other, first);
    void* again = SlotPool::allocate(37);
    EXPECT_EQ(again, first);
    SlotPool::release(again, 37);
    SlotPool::release(second, 40);
    SlotPool::release(other, 48);
    SlotPool::release(nullptr, 40);
}

TEST(SlotPool, SlotsAreDistinctAlignedAndWholeAcrossBlocks)
{
    const std::size_t blocksBefore = SlotPool::blocks();
    std::vector<std::pair<unsigned char*, std::size_t>> made;
    // More than two blocks' worth of mixed sizes, each filled with its own byte.
    std::size_t bytes = 0;
    for (unsigned i = 0; bytes < 2 * SlotPool::blockSize + 1; ++i) {
        const std::size_t size = 1 + (i * 37) % SlotPool::maxSlot;
        auto* slot = static_cast<unsigned char*>(SlotPool::allocate(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slot) % 8, 0u) << size;
        std::memset(slot, static_cast<int>(i & 0xff), size);
        made.emplace_back(slot, size);
        bytes += size;
    }
    EXPECT_GE(SlotPool::blocks(), blocksBefore + 2);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const auto& [slot, size] = made[i];
        for (std::size_t k = 0; k < size; ++k)
            ASSERT_EQ(slot[k], i & 0xff) << "slot " << i << " was overwritten by another";
    }
    for (const auto& [slot, size] : made)
        SlotPool::release(slot, size);
}

TEST(SlotPool, LargeAndEmptyRequests)
{
    // Above the largest slot the request goes to malloc and back to free.
    auto* large = static_cast<unsigned char*>(SlotPool::allocate(SlotPool::maxSlot + 1));
    std::memset(large, 1, SlotPool::maxSlot + 1);
    SlotPool::release(large, SlotPool::maxSlot + 1);

    void* empty = SlotPool::allocate(0);
    void* another = SlotPool::allocate(0);
    EXPECT_NE(empty, nullptr);
    EXPECT_NE(empty, another);
    SlotPool::release(empty, 0);
    SlotPool::release(another, 0);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(SlotPoolDeathTest, ReleasingTwiceAborts)
{
    EXPECT_DEATH(
        {
            void* slot = SlotPool::allocate(24);
            SlotPool::release(slot, 24);
            SlotPool::release(slot, 24);
        },
        "released twice");
}

TEST(SlotPoolDeathTest, UsingAReleasedSlotIsReported)
{
    EXPECT_DEATH(
        {
            auto* slot = static_cast<volatile char*>(SlotPool::allocate(24));
            SlotPool::release(const_cast<char*>(slot), 24);
            slot[3] = 1;
        },
        "use-after-poison");
}
#endif

} // namespace
