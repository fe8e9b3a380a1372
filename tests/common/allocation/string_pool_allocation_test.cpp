// Interning a text the pool already holds must not allocate: package records
// intern every name they read. Counts every operator new of the program while
// a flag is up.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/string_pool.h"
#include "support/counting_new.h"

namespace {

TEST(StringPoolAllocation, KnownTextsAllocateNothing)
{
    // Longer than any short-string buffer, and not NUL-terminated as a view.
    const std::string line = "R:libstring-pool-allocation-test-name >= 1.0";
    const std::string_view name = std::string_view(line).substr(2, 36);
    const char* pooled = StringPool::intern(name);
    allocations = 0;
    counting = true;
    const char* again = StringPool::intern(name);
    const char* fromText = StringPool::intern("libstring-pool-allocation-test-name ");
    counting = false;
    EXPECT_EQ(again, pooled);
    EXPECT_EQ(fromText, pooled);
    EXPECT_EQ(allocations, 0);
}

} // namespace
