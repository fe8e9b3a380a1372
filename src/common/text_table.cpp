#include "common/text_table.h"

#include <cstring>

namespace {

const std::size_t firstCapacity = 1024;

std::uint64_t load(const char* bytes, std::size_t count)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, count);
    return word;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 31);
}

// Equal when `stored` holds exactly the bytes of `text`; never reads past
// the NUL that ends `stored`.
bool sameText(const char* stored, std::string_view text)
{
    if (text.empty())
        return *stored == '\0';
    return std::strncmp(stored, text.data(), text.size()) == 0 && stored[text.size()] == '\0';
}

// The last 1 to 7 bytes as one word, read with fixed-size loads: a copy of a
// variable count goes byte by byte through memory, and reading the word back
// then waits for all of them.
std::uint64_t tail(const char* bytes, std::size_t count)
{
    if (count >= 4)
        return load(bytes, 4) | load(bytes + count - 4, 4) << 32;
    const auto byte = [bytes](std::size_t at) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at])); };
    return byte(0) | byte(count / 2) << 8 | byte(count - 1) << 16;
}

} // namespace

TextTable::TextTable(TextOf textOf, const void* owner)
    : slots_(firstCapacity, Slot{0, 0}), size_(0), textOf_(textOf), owner_(owner)
{
}

std::uint32_t TextTable::hash(std::string_view text)
{
    const char* bytes = text.data();
    std::size_t left = text.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull * (left + 1);
    for (; left >= 8; bytes += 8, left -= 8)
        h = mix(h, load(bytes, 8));
    // A longer text ends with its last eight bytes, some of them hashed twice.
    if (left)
        h = mix(h, text.size() >= 8 ? load(bytes + left - 8, 8) : tail(bytes, left));
    h ^= h >> 29;
    h *= 0x94d049bb133111ebull;
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

const char* TextTable::find(std::string_view text, std::uint32_t hash, std::uint32_t& handle) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot slot = slots_[i];
        if (!slot.handle)
            return nullptr;
        if (slot.hash == hash) {
            const char* stored = textOf_(owner_, slot.handle);
            if (sameText(stored, text)) {
                handle = slot.handle;
                return stored;
            }
        }
    }
}

const char* TextTable::find(std::string_view text, std::uint32_t hash) const
{
    std::uint32_t handle;
    return find(text, hash, handle);
}

std::uint32_t TextTable::findHandle(std::string_view text, std::uint32_t hash) const
{
    std::uint32_t handle = 0;
    find(text, hash, handle);
    return handle;
}

void TextTable::insert(std::uint32_t handle, std::uint32_t hash)
{
    if (4 * (size_ + 1) > 3 * slots_.size())
        grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].handle)
        i = (i + 1) & mask;
    slots_[i] = Slot{hash, handle};
    ++size_;
}

void TextTable::grow()
{
    HugeVector<Slot> larger(2 * slots_.size(), Slot{0, 0});
    const std::size_t mask = larger.size() - 1;
    for (const Slot& slot : slots_) {
        if (!slot.handle)
            continue;
        std::size_t i = slot.hash & mask;
        while (larger[i].handle)
            i = (i + 1) & mask;
        larger[i] = slot;
    }
    slots_.swap(larger);
}
