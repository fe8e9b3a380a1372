#ifndef BRIM_COMMON_TEXT_TABLE_H
#define BRIM_COMMON_TEXT_TABLE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/huge_page_allocator.h"

// A set of NUL-terminated texts kept elsewhere, found by their contents: an
// open-addressing table, power-of-two sized, probed linearly and doubled once
// three quarters are taken.
//
// A slot is 8 bytes, a 32-bit hash and a 32-bit handle, so that a probe run
// shares few cache lines; a probe turns a handle into its text only when the
// hashes agree. Handles are the owner's: any number but 0 (a free slot), which
// the owner's `TextOf` turns back into the text. The table moves slots by their
// hash alone and never reads a text to grow.
//
// The caller computes the hash (`hash` below, or any function, as long as it is
// the same for equal texts) and owns the texts, which must stay in place while
// the table lists them. No lock; allocation failure raises std::bad_alloc and
// leaves the table as it was.
class TextTable {
public:
    // The text of a handle given to insert(); `owner` is the pointer given
    // to the constructor. Called on the lookup path: it must be cheap.
    using TextOf = const char* (*)(const void* owner, std::uint32_t handle);

    TextTable(TextOf textOf, const void* owner);

    // The listed text equal to `text`, or null. `text` holds no NUL byte.
    const char* find(std::string_view text, std::uint32_t hash) const;
    // The same as the text's handle; 0 when it is not listed.
    std::uint32_t findHandle(std::string_view text, std::uint32_t hash) const;
    // Asks the processor to start fetching the slot where find(text, hash)
    // starts. Changes nothing.
    void prefetch(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
    // Lists the text of `handle` (not 0), which find() does not know yet.
    void insert(std::uint32_t handle, std::uint32_t hash);

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return slots_.size(); }

    // A hash of the bytes, eight at a time.
    static std::uint32_t hash(std::string_view text);

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t handle;  // 0 for a free slot
    };

    void grow();
    // The listed text, and its handle in `handle`; null when there is none.
    const char* find(std::string_view text, std::uint32_t hash, std::uint32_t& handle) const;

    HugeVector<Slot> slots_;
    std::size_t size_;
    TextOf textOf_;
    const void* owner_;
};

#endif
