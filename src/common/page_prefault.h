#ifndef BRIM_COMMON_PAGE_PREFAULT_H
#define BRIM_COMMON_PAGE_PREFAULT_H

#include <cstddef>

// Maps the pages of fresh memory that is about to be written, in one call to
// the system, instead of one fault per page at the first write. A large
// package universe writes tens of megabytes of new memory, and on virtual
// machines each fault is a round trip to the host.
//
// Only the whole pages within [start, start + bytes) are asked for. Where the
// system cannot do it (before Linux 5.14, or when it is short of memory) the
// call does nothing and the pages fault in as usual. Thread-safe.
void prefaultForWriting(void* start, std::size_t bytes) noexcept;

#endif
