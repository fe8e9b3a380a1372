#ifndef BRIM_COMMON_TEXT_TABLE_H
#define BRIM_COMMON_TEXT_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/huge_page_allocator.h"

// A set of NUL-terminated texts kept elsewhere, found by their contents: an
// open-addressing table of (hash, text) slots, power-of-two sized, probed
// linearly and doubled once three quarters are taken. The hash sits beside the
// pointer, so a probe reads a text only when the hashes agree.
//
// The caller computes the hash (`hash` below, or any function, as long as it is
// the same for equal texts) and owns the texts, which must stay in place while
// the table lists them. No lock; allocation failure raises std::bad_alloc and
// leaves the table as it was.
class TextTable {
public:
    TextTable();

    // The listed text equal to `text`, or null. `text` holds no NUL byte.
    const char* find(std::string_view text, std::uint64_t hash) const;
    // Lists a text that find() does not know yet.
    void insert(const char* text, std::uint64_t hash);

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return slots_.size(); }

    // A hash of the bytes, eight at a time.
    static std::uint64_t hash(std::string_view text);

private:
    struct Slot {
        std::uint64_t hash;
        const char* text;  // null for a free slot
    };

    void grow();

    HugeVector<Slot> slots_;
    std::size_t size_;
};

#endif
