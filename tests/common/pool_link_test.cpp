#include <gtest/gtest.h>

#include <cstdint>

#include "common/pool_link.h"

namespace {

// Links are never followed into memory here: only the addresses matter.
const void* address(std::uintptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

TEST(PoolLink, EveryTargetComesBack)
{
    const std::uintptr_t from = std::uintptr_t(1) << 40;
    const std::uintptr_t gib = std::uintptr_t(1) << 30;
    struct Case {
        const char* what;
        std::uintptr_t to;
        bool near;
    };
    const Case cases[] = {
        {"itself", from, true},
        {"just after", from + 8, true},
        {"just before", from - 8, true},
        {"last step in reach after", from + 8 * (gib - 1), true},
        {"last step in reach before", from - 8 * gib, true},
        {"one step too far after", from + 8 * gib, false},
        {"one step too far before", from - 8 * (gib + 1), false},
        {"not a whole step away", from + 4, false},
        {"far off", std::uintptr_t(0x7ffd00001230), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t link = PoolLink::make(address(from), address(c.to));
        EXPECT_EQ(c.near, (link & 1) == 0);
        EXPECT_EQ(address(c.to), PoolLink::follow(address(from), link));
    }
}

TEST(PoolLink, AFarTargetIsListedOnce)
{
    const void* from = address(0x10000);
    const void* to = address(std::uintptr_t(0x7f0000000000));
    const std::int32_t first = PoolLink::make(from, to);
    // From elsewhere, the same target gives the same entry of the table.
    EXPECT_EQ(first, PoolLink::make(address(0x20000), to));
    EXPECT_NE(first, PoolLink::make(from, address(std::uintptr_t(0x7f0000000008))));
    EXPECT_EQ(to, PoolLink::follow(address(0x30000), first));
}

} // namespace
