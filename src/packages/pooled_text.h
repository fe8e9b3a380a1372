#ifndef BRIM_PACKAGES_POOLED_TEXT_H
#define BRIM_PACKAGES_POOLED_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "common/string_pool.h"

// A text field of one 32-bit StringPool handle (common/string_pool.h), read
// like a const std::string. Versions hold two, and there are hundreds of
// thousands of versions: a handle instead of a string saves 28 bytes each,
// and two fields are equal exactly when their handles are.
//
// Assigning a text interns it: the pooled copy lives as long as the process,
// whatever becomes of the field. The empty text is a constant of its own and
// needs no pool. A NUL inside an assigned text ends it, as texts are C strings.
// Reading is thread-safe; assigning interns, which takes no lock: one thread at
// a time, as for StringPool. Allocation failure raises std::bad_alloc, and the
// field keeps its old text.
class PooledText {
public:
    PooledText() noexcept : handle_(0) {}

    // Null assigns the empty text.
    PooledText& operator=(const char* text);
    PooledText& operator=(std::string_view text);
    void clear() noexcept { handle_ = 0; }

    const char* c_str() const noexcept { return handle_ ? StringPool::text(handle_) : empty_; }
    const char* data() const noexcept { return c_str(); }
    std::size_t size() const noexcept { return std::strlen(c_str()); }
    bool empty() const noexcept { return handle_ == 0; }
    std::string str() const { return std::string(c_str()); }
    operator std::string_view() const noexcept { return std::string_view(c_str()); }

    friend bool operator==(const PooledText& a, const PooledText& b) noexcept { return a.handle_ == b.handle_; }
    friend bool operator!=(const PooledText& a, const PooledText& b) noexcept { return a.handle_ != b.handle_; }
    friend bool operator==(const PooledText& a, std::string_view b) noexcept { return std::string_view(a) == b; }
    friend bool operator!=(const PooledText& a, std::string_view b) noexcept { return std::string_view(a) != b; }
    friend bool operator==(std::string_view a, const PooledText& b) noexcept { return a == std::string_view(b); }
    friend bool operator!=(std::string_view a, const PooledText& b) noexcept { return a != std::string_view(b); }

private:
    static constexpr char empty_[1] = {};
    std::uint32_t handle_;  // 0 for the empty text
};

inline std::ostream& operator<<(std::ostream& out, const PooledText& text)
{
    return out << text.c_str();
}

#endif
