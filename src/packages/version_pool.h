#ifndef BRIM_PACKAGES_VERSION_POOL_H
#define BRIM_PACKAGES_VERSION_POOL_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/text_blocks.h"

class Version;

// One shared, immutable `Version` per distinct version text: the versions of
// dependency expressions (a package universe states some 270,000 of them but
// only about 30,000 different texts) and those of packages made from a text
// (63,000 Debian packages have some 21,000 different versions). Debian
// packages' versions are `DebVersion`s, kept in a table of their own.
//
// The pool is made on first use and never destroyed, like StringPool, and
// neither are its versions: pointers stay valid for the life of the process.
// Each version object and its text are one record of a `TextBlocks`
// (text_blocks.h), whose handle also stands for a plain version.
// There is no lock: two threads must not look up at the same time.
class VersionPool {
public:
    // The pooled version of `text` (NUL-terminated), parsed on first sight. A
    // text that does not parse raises as the Version constructor does and is
    // not kept.
    static const Version* get(const char* text);
    // The same for a text with no NUL inside whose TextTable::hash is known,
    // for a caller that asked to prefetch it first.
    static const Version* get(std::string_view text, std::uint32_t hash);
    // Asks the processor to start fetching what get(text, hash) reads first.
    static void prefetch(std::uint32_t hash);
    // The same as get(text, hash), as a handle below handleLimit, for records
    // that keep versions in fewer bits than a pointer. Raises std::bad_alloc
    // once the texts outgrow the handles (some 2 GiB).
    static std::uint32_t handle(std::string_view text, std::uint32_t hash);
    static std::uint32_t handle(const char* text);
    static constexpr std::uint32_t handleLimit = 1u << 29;
    // The same for a Debian package's version: a `DebVersion`.
    static const Version* getDebian(const char* text);
    // The same as getDebian, as a handle with debianBit set.
    static std::uint32_t debianHandle(const char* text);
    static constexpr std::uint32_t debianBit = 1u << 31;
    // The version of a handle that handle() or debianHandle() gave.
    static const Version* at(std::uint32_t handle)
    {
        const TextBlocks* texts = handle & debianBit ? debianTexts_ : plainTexts_;
        return reinterpret_cast<const Version*>(alignedObject(texts->at(handle & ~debianBit)));
    }

    // Distinct plain versions held so far.
    static unsigned long size();

    // A version object sits at the first multiple of this in its record.
    static constexpr std::size_t objectAlignment = 8;
    static char* alignedObject(char* record)
    {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(record);
        return record + ((objectAlignment - at % objectAlignment) % objectAlignment);
    }

private:
    // The pools' records; set once they are made.
    static const TextBlocks* plainTexts_;
    static const TextBlocks* debianTexts_;
};

#endif
