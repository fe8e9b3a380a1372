#ifndef BRIM_COMMON_HUGE_PAGE_ALLOCATOR_H
#define BRIM_COMMON_HUGE_PAGE_ALLOCATOR_H

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "common/huge_page_advice.h"
#include "common/page_prefault.h"

// A standard allocator for the large flat arrays of the package universe (hash
// slots, index entries, the work lists of a resolution). Arrays of at least one
// huge page are aligned to it and take huge pages where the kernel has them at
// hand (huge_page_advice.h): first touching fresh memory one small page at a
// time costs more than filling it. Smaller arrays come from operator new
// as usual. Arrays of 64 KiB and more have their pages mapped when taken
// (page_prefault.h): they are filled when made or soon after, and one call
// costs less than a fault per page. Stateless; any two compare equal.
template <typename T>
class HugePageAllocator {
public:
    typedef T value_type;

    static const std::size_t hugePage = 2 * 1024 * 1024;
    // Smaller arrays may lie in pages already mapped.
    static const std::size_t prefaultFrom = 64 * 1024;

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
        void* memory = nullptr;
        if (bytes < hugePage)
            memory = ::operator new(bytes);
        else if (::posix_memalign(&memory, hugePage, bytes) != 0)
            throw std::bad_alloc();
        else
            adviseHugePages(memory, bytes);
        if (bytes >= prefaultFrom)
            prefaultForWriting(memory, bytes);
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
