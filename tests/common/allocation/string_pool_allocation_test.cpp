// Interning a text the pool already holds must not allocate: package records
// intern every name they read. Counts every operator new of the program while
// a flag is up.
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "common/string_pool.h"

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
