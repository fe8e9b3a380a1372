#include <gtest/gtest.h>

#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "common/huge_page_advice.h"

namespace {

const std::size_t kib = 1024;

struct BuddyCase {
    const char* what;
    const char* text;
    std::size_t pageBytes;
    std::size_t expected;
};

// 4 KiB pages make a 2 MiB block of order 9; a block of order 10 is two.
const BuddyCase buddyCases[] = {
    {"a roomy machine",
     "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
     "Node 0, zone    DMA32      3      3      4      3      3      3      2      3      2      1    753 \n"
     "Node 0, zone   Normal  38526  37718  17310   6730   4251   1939   1382   1151    636    467   2157 \n",
     4 * kib, (1 + 6) + (1 + 1506) + (467 + 4314)},
    {"free memory broken up into small blocks",
     "Node 0, zone   Normal 512000 90000 3000 12 4 1 0 0 0 0 0\n", 4 * kib, 0},
    {"two nodes add up",
     "Node 0, zone   Normal 0 0 0 0 0 0 0 0 0 5 0\nNode 1, zone   Normal 0 0 0 0 0 0 0 0 0 0 5\n", 4 * kib, 15},
    {"larger pages make a huge block of a lower order",
     "Node 0, zone   Normal 0 0 0 0 0 4 2 0 0 0 0\n", 64 * kib, 4 + 4},
    {"lines that are not a zone's count nothing", "nothing here\n\nNode 0, zone\n", 4 * kib, 0},
    {"an empty text", "", 4 * kib, 0},
};

TEST(HugePageAdvice, CountsFreeMemoryInHugeBlocks)
{
    for (const BuddyCase& c : buddyCases)
        EXPECT_EQ(freeHugeBlocks(c.text, c.pageBytes, 2 * kib * kib), c.expected) << c.what;
}

// Whatever the machine has at hand, the advice leaves the memory as it was and
// usable, even for a range that does not start or end on a page.
TEST(HugePageAdvice, MemoryStaysUsable)
{
    const std::size_t bytes = 4 * kib * kib;
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    unsigned char* start = static_cast<unsigned char*>(mapped);
    start[0] = 7;
    adviseHugePages(start + 1, bytes - 2);
    adviseHugePages(start, 0);
    EXPECT_EQ(start[0], 7);
    start[bytes - 1] = 9;
    EXPECT_EQ(start[bytes - 1], 9);
    ::munmap(mapped, bytes);
}

} // namespace
