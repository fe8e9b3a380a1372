#ifndef BRIM_TESTS_SUPPORT_COUNTING_NEW_H
#define BRIM_TESTS_SUPPORT_COUNTING_NEW_H

// Replaces the global operator new and delete of a test program so that it can
// count the allocations made while `counting` is up. Include it from exactly
// one file of a program of its own: the replacement would hide new/delete
// mismatches from the address checker elsewhere.
#include <atomic>
#include <cstdlib>
#include <new>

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

#endif
