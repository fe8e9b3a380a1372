#ifndef BRIM_COMMON_WHOLE_PAGE_ADVICE_H
#define BRIM_COMMON_WHOLE_PAGE_ADVICE_H

#include <cstddef>

// Gives the kernel `advice` (madvise) for the whole pages within
// [start, start + bytes): the partial pages at either end may belong to other
// memory. Does nothing when no whole page lies within; a failure is ignored,
// as advice may be. Thread-safe.
void adviseWholePages(void* start, std::size_t bytes, int advice) noexcept;

#endif
