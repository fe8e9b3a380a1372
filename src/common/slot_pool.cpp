#include "common/slot_pool.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/huge_page_advice.h"
#include "common/page_prefault.h"

#if defined(__SANITIZE_ADDRESS__)
#define BRIM_SLOT_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRIM_SLOT_POOL_ASAN 1
#endif
#endif

#ifdef BRIM_SLOT_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

const std::size_t step = 8;
const std::size_t classes = SlotPool::maxSlot / step + 1;
// A block's pages are mapped ahead of the slots carved from it, this many
// bytes at a time: fewer faults, and little mapped that no slot uses.
const std::size_t prefaultStep = 256 * 1024;

// A free slot holds the link to the next free slot of its size.
struct FreeSlot {
    FreeSlot* next;
};

struct State {
    FreeSlot* free[classes] = {};
    unsigned char* next = nullptr;  // the unused rest of the newest block
    std::size_t left = 0;
    unsigned char* mapped = nullptr;  // the newest block's pages are mapped up to here
    std::vector<void*> blocks;
};

// Constant-initialised, so usable from any static constructor; never freed.
State* state = nullptr;

State& pool()
{
    if (!state)
        state = new State;
    return *state;
}

void poison(void* slot, std::size_t size)
{
#ifdef BRIM_SLOT_POOL_ASAN
    ASAN_POISON_MEMORY_REGION(slot, size);
#else
    (void)slot;
    (void)size;
#endif
}

void unpoison(void* slot, std::size_t size)
{
#ifdef BRIM_SLOT_POOL_ASAN
    ASAN_UNPOISON_MEMORY_REGION(slot, size);
#else
    (void)slot;
    (void)size;
#endif
}

// Size 0 takes the smallest slot.
std::size_t classOf(std::size_t size)
{
    return size == 0 ? 1 : (size + step - 1) / step;
}

void* carve(State& s, std::size_t size)
{
    if (s.left < size) {
        // The tail of the old block is too small for this size; it stays unused.
        s.blocks.reserve(s.blocks.size() + 1);
        // Aligned to its size, so that it can be one huge page.
        void* block = std::aligned_alloc(SlotPool::blockSize, SlotPool::blockSize);
        if (!block)
            throw std::bad_alloc();
        adviseHugePages(block, SlotPool::blockSize);
        s.blocks.push_back(block);
        s.next = static_cast<unsigned char*>(block);
        s.left = SlotPool::blockSize;
        s.mapped = s.next;
        poison(block, SlotPool::blockSize);
    }
    void* slot = s.next;
    s.next += size;
    s.left -= size;
    if (s.next > s.mapped) {
        const std::size_t ahead = std::min(prefaultStep, static_cast<std::size_t>(s.next - s.mapped) + s.left);
        prefaultForWriting(s.mapped, ahead);
        s.mapped += ahead;
    }
    return slot;
}

} // namespace

void* SlotPool::allocate(std::size_t size)
{
    if (size > maxSlot) {
        if (void* own = std::malloc(size))
            return own;
        throw std::bad_alloc();
    }
    const std::size_t index = classOf(size);
    const std::size_t rounded = index * step;
    State& s = pool();
    void* slot;
    if (FreeSlot* head = s.free[index]) {
        unpoison(head, rounded);
        s.free[index] = head->next;
        slot = head;
    } else {
        slot = carve(s, rounded);
        unpoison(slot, rounded);
    }
    return slot;
}

void SlotPool::release(void* slot, std::size_t size) noexcept
{
    if (!slot)
        return;
    if (size > maxSlot) {
        std::free(slot);
        return;
    }
    const std::size_t index = classOf(size);
#ifdef BRIM_SLOT_POOL_ASAN
    if (__asan_address_is_poisoned(slot)) {
        std::fprintf(stderr, "SlotPool: slot %p released twice\n", slot);
        std::abort();
    }
#endif
    State& s = pool();
#ifdef BRIM_SLOT_POOL_ASAN
    // Stale pointers left in the slot would count as references for the leak
    // checker and hide what the freed object leaked.
    std::memset(slot, 0, index * step);
#endif
    FreeSlot* freed = static_cast<FreeSlot*>(slot);
    freed->next = s.free[index];
    s.free[index] = freed;
    poison(slot, index * step);
}

std::size_t SlotPool::blocks()
{
    return pool().blocks.size();
}
