// Comparing two built versions must not allocate: the resolver compares
// versions in its inner loops. Counts every operator new of the program while
// a flag is up.
#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"

namespace {

std::atomic<bool> counting(false);
std::atomic<long> allocations(0);

void* allocate(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
