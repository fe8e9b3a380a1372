#include "common/whole_page_advice.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void adviseWholePages(void* start, std::size_t bytes, int advice) noexcept
{
    static const long reported = ::sysconf(_SC_PAGESIZE);
    static const std::uintptr_t page = reported > 0 ? static_cast<std::uintptr_t>(reported) : 4096;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + bytes) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}
