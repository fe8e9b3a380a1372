#ifndef BRIM_COMMON_STRING_POOL_H
#define BRIM_COMMON_STRING_POOL_H

#include <cstddef>
#include <string_view>
#include <unordered_set>
#include <vector>

// One stored copy of every distinct text for the life of the process, so equal
// texts have equal pointers and records compare and hash names by address.
//
// The pool is reached only through the static intern(): it is made on first use
// (safe against the static initialisation order of other files) and never
// destroyed, so pooled texts stay valid while other static objects are torn down
// at exit. There is no lock: two threads must not intern at the same time.
class StringPool {
public:
    // The pooled copy of `text` (NUL-terminated), added on first sight.
    static const char* intern(const char* text);
    // The same for a text that need not be NUL-terminated.
    static const char* intern(std::string_view text);

    static const std::size_t blockSize = 65536;

private:
    struct TextHash {
        std::size_t operator()(const char* text) const;
    };
    struct TextEqual {
        bool operator()(const char* a, const char* b) const;
    };

    StringPool();
    const char* add(const char* text);
    char* store(std::size_t size);

    std::unordered_set<const char*, TextHash, TextEqual> index_;
    std::vector<char*> blocks_;
    char* free_;            // next free byte of the current block
    std::size_t freeSize_;  // bytes left in the current block
};

#endif
