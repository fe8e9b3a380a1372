#ifndef BRIM_COMMON_STRING_POOL_H
#define BRIM_COMMON_STRING_POOL_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text_blocks.h"
#include "common/text_table.h"

// One stored copy of every distinct text for the life of the process, so equal
// texts have equal pointers and records compare and hash names by address.
//
// The pool is reached only through the static intern(): it is made on first use
// (safe against the static initialisation order of other files) and never
// destroyed, so pooled texts stay valid while other static objects are torn down
// at exit. Texts are copied into large blocks and never move; the index over
// them is a flat hash table (text_table.h) of 32-bit handles, each a block's
// place in the block list and a text's offset in it. There is no lock: two
// threads must not intern at the same time. Allocation failure raises
// std::bad_alloc, as does pooling more than some 16 GiB of text.
class StringPool {
public:
    // The pooled copy of `text` (NUL-terminated), added on first sight.
    static const char* intern(const char* text);
    // The same for a text that need not be NUL-terminated; a NUL inside ends
    // the text. Allocates nothing when the text is already pooled.
    static const char* intern(std::string_view text);
    // The same for a text with no NUL inside whose TextTable::hash is known,
    // for a caller that asked to prefetch it first.
    static const char* intern(std::string_view text, std::uint32_t hash);
    // Asks the processor to start fetching what intern(text, hash) reads first.
    static void prefetch(std::uint32_t hash);

    // The same as intern(text, hash), as a 32-bit handle (never 0) for records
    // that keep many names and want half a pointer each.
    static std::uint32_t handle(std::string_view text, std::uint32_t hash);
    // The same for a NUL-terminated text.
    static std::uint32_t handle(const char* text);
    // The pooled text of a handle that handle() gave.
    static const char* text(std::uint32_t handle) { return made_->texts_.at(handle); }

    static const std::size_t blockSize = TextBlocks::blockSize;

private:
    StringPool();
    static StringPool& instance();
    const char* add(std::string_view text);
    std::uint32_t add(std::string_view text, std::uint32_t hash);
    static const char* textOf(const void* pool, std::uint32_t handle);

    TextTable index_;
    TextBlocks texts_;
    // Set by instance(); constant-initialised, so text() needs no guard.
    static StringPool* made_;
};

#endif
