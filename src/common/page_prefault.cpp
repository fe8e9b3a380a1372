#include "common/page_prefault.h"

#include <sys/mman.h>

#include "common/whole_page_advice.h"

void prefaultForWriting(void* start, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    adviseWholePages(start, bytes, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}
