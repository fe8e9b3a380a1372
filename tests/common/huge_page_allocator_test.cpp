#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "common/huge_page_allocator.h"

namespace {

// Both sides of the huge-page threshold: the buffer holds what was written,
// survives growth across the threshold, and large buffers start on a huge page.
TEST(HugePageAllocator, BuffersOnBothSidesOfTheThresholdHoldTheirContents)
{
    const std::size_t perPage = HugePageAllocator<std::uint64_t>::hugePage / sizeof(std::uint64_t);
    for (std::size_t count : {std::size_t(1), perPage - 1, perPage, 3 * perPage + 7}) {
        HugeVector<std::uint64_t> values(count);
        std::iota(values.begin(), values.end(), 0);
        if (count >= perPage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % HugePageAllocator<char>::hugePage, 0u)
                << count;
        }
        values.resize(count + perPage);
        EXPECT_EQ(values[count - 1], count - 1) << count;
        HugeVector<std::uint64_t> copy(values);
        EXPECT_EQ(copy, values) << count;
    }
}

} // namespace
