#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

#include "common/page_prefault.h"

namespace {

// A fresh anonymous mapping of `pages` pages, none of them mapped in yet.
class FreshPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* mapped = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        start = static_cast<unsigned char*>(mapped);
#ifdef MADV_POPULATE_WRITE
        // A zero-length request tells whether this kernel knows the advice.
        if (::madvise(start, 0, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
            GTEST_SKIP() << "the kernel cannot map pages ahead";
#else
        GTEST_SKIP() << "built without the advice to map pages ahead";
#endif
    }
    void TearDown() override
    {
        if (start)
            ::munmap(start, pages * page);
    }

    // Which pages are mapped in, one flag per page.
    std::vector<bool> resident() const
    {
        std::vector<unsigned char> flags(pages);
        EXPECT_EQ(::mincore(start, pages * page, flags.data()), 0);
        std::vector<bool> result;
        for (unsigned char flag : flags)
            result.push_back(flag & 1);
        return result;
    }

    static const std::size_t pages = 8;
    std::size_t page = 0;
    unsigned char* start = nullptr;
};

// Only the pages that lie wholly inside the range are mapped: the partial ones
// at either end may belong to other memory.
TEST_F(FreshPages, MapsOnlyTheWholePagesOfTheRange)
{
    prefaultForWriting(start + page + 1, 5 * page);
    EXPECT_EQ(resident(), std::vector<bool>({false, false, true, true, true, true, false, false}));

    prefaultForWriting(start, page);
    EXPECT_EQ(resident(), std::vector<bool>({true, false, true, true, true, true, false, false}));
    // The pages read as zeros and take writes as before.
    EXPECT_EQ(start[3 * page], 0);
    start[3 * page] = 7;
    EXPECT_EQ(start[3 * page], 7);
}

TEST_F(FreshPages, ARangeWithinOnePageMapsNothing)
{
    prefaultForWriting(start + 1, page - 2);
    prefaultForWriting(start + page, 0);
    prefaultForWriting(nullptr, 0);
    EXPECT_EQ(resident(), std::vector<bool>(pages, false));
}

} // namespace
