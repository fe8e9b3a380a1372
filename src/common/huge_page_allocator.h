#ifndef BRIM_COMMON_HUGE_PAGE_ALLOCATOR_H
#define BRIM_COMMON_HUGE_PAGE_ALLOCATOR_H

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

// A standard allocator for the large flat tables of the package universe (hash
// slots, index entries). Arrays of at least one huge page are aligned to it, so
// that a system that hands out huge pages by itself maps them with huge pages:
// first touching fresh memory one small page at a time costs more than filling
// it. They are not marked MADV_HUGEPAGE: where the kernel compacts memory for
// marked ranges on the first touch, the stalls cost more than the pages saved.
// Smaller arrays come from operator new as usual. Stateless; any two compare
// equal.
template <typename T>
class HugePageAllocator {
public:
    typedef T value_type;

    static const std::size_t hugePage = 2 * 1024 * 1024;

    HugePageAllocator() noexcept {}
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < hugePage)
            return static_cast<T*>(::operator new(bytes));
        void* memory = nullptr;
        if (::posix_memalign(&memory, hugePage, bytes) != 0)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n * sizeof(T) < hugePage)
            ::operator delete(p);
        else
            std::free(p);
    }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const HugePageAllocator<U>&) const noexcept
    {
        return false;
    }
};

// A vector whose large buffers take huge pages.
template <typename T>
using HugeVector = std::vector<T, HugePageAllocator<T>>;

#endif
