// Comparing two built versions must not allocate: the resolver compares
// versions in its inner loops. Counts every operator new of the program while
// a flag is up.
#include <gtest/gtest.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"
#include "support/counting_new.h"

namespace {

template <class F>
long allocationsOf(F f)
{
    allocations = 0;
    counting = true;
    f();
    counting = false;
    return allocations;
}

TEST(VersionAllocation, ComparingAllocatesNothing)
{
    Version a("2:4.18.0-348.7.1.el8_5");
    Version b("2:4.18.0-348.12.2.el8_5");
    DebVersion c("1:2.36.1-8+deb12u1");
    DebVersion d("1:2.36.1-8+deb12u2");
    volatile int sink = 0;
    EXPECT_EQ(allocationsOf([&] { sink = a.compare(b); }), 0);
    EXPECT_EQ(allocationsOf([&] { sink = c.compare(d); }), 0);
    EXPECT_EQ(allocationsOf([&] { sink = c.compare(a); }), 0);
    EXPECT_EQ(allocationsOf([&] { sink = a < b && c < d; }), 0);
    EXPECT_EQ(allocationsOf([&] { sink = orderVersions(a, b) + orderVersions(c, d); }), 0);
    (void)sink;
    // The counter itself works.
    EXPECT_GT(allocationsOf([&] { sink = static_cast<int>(a.toString().size() + std::string(100, 'x').size()); }), 0);
}

} // namespace
