#ifndef BRIM_COMMON_HUGE_PAGE_ADVICE_H
#define BRIM_COMMON_HUGE_PAGE_ADVICE_H

#include <cstddef>
#include <string>

// Marks the large blocks of the package universe (pool blocks, flat tables)
// for transparent huge pages, but only where the kernel can hand them out
// from free memory. A huge page replaces 512 first touches of small pages,
// each a fault and, on virtual machines, a round trip to the host: a fifth of
// a universe's load there. Where free memory is broken up, the kernel
// compacts it on the first touch of a marked range, and that stall (most of a
// second) costs far more than the faults saved; such a system gets no advice.
//
// Whether the kernel had enough free huge blocks is read once, from
// /proc/buddyinfo at the first call, and kept for the life of the process.
// Thread-safe; does nothing where the system has no such advice.
void adviseHugePages(void* start, std::size_t bytes) noexcept;

// The free memory that /proc/buddyinfo's `text` lists in blocks of at least
// `hugeBytes`, counted in such blocks, for pages of `pageBytes` (both powers
// of two). Lines it cannot read count nothing.
std::size_t freeHugeBlocks(const std::string& text, std::size_t pageBytes, std::size_t hugeBytes);

#endif
