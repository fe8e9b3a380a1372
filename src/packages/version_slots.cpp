#include "common/slot_pool.h"
#include "packages/version.h"

// Every package owns a version object: the universe of a run makes and frees
// them by the ten thousand.

void* Version::operator new(std::size_t size)
{
    return SlotPool::allocate(size);
}

void Version::operator delete(void* object, std::size_t size) noexcept
{
    SlotPool::release(object, size);
}
