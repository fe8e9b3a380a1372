#ifndef BRIM_COMMON_SLOT_POOL_H
#define BRIM_COMMON_SLOT_POOL_H

#include <cstddef>

// Memory for the small objects a run makes by the hundred thousand (packages,
// dependencies, versions): slots carved from large blocks, one free list per
// size (in steps of 8 bytes), so that making or freeing one costs a few
// instructions and no call into malloc. A released slot is handed out again to
// the next request of the same size; blocks are never returned and stay listed,
// so leak checkers see the slots as reachable.
//
// Slots are aligned to 8 bytes: classes with a stricter alignment must not use
// the pool. Requests above `maxSlot` go to malloc and free.
//
// The pool is made on first use and never destroyed, so objects may be freed
// while other static objects are torn down at exit. There is no lock, as with
// StringPool: two threads must not allocate or release at the same time.
//
// Under AddressSanitizer a released slot is wiped (so that the leak checker
// still sees what the freed object leaked) and poisoned until it is handed out
// again, and releasing it twice aborts.
class SlotPool {
public:
    // A slot of at least `size` bytes; raises std::bad_alloc when out of memory.
    static void* allocate(std::size_t size);
    // Gives back a slot that allocate(size) returned, with the same size; null
    // is ignored.
    static void release(void* slot, std::size_t size) noexcept;

    // Blocks taken so far; they only grow.
    static std::size_t blocks();

    static const std::size_t maxSlot = 512;
    // One huge page of the machine, where the system grants them.
    static const std::size_t blockSize = 2 * 1024 * 1024;
};

#endif
