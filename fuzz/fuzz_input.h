#ifndef BRIM_FUZZ_FUZZ_INPUT_H
#define BRIM_FUZZ_FUZZ_INPUT_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/log.h"

namespace fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input as a read-only stream, for readers that take a FILE*.
struct MemoryStream {
    MemoryStream(const std::string& input) : text(input)
    {
        // fmemopen refuses a zero-sized buffer.
        stream = text.empty() ? std::fopen("/dev/null", "re") : fmemopen(&text[0], text.size(), "r");
    }
    ~MemoryStream()
    {
        if (stream)
            std::fclose(stream);
    }
    std::string text;
    FILE* stream;
};

// Keeps the console quiet: the readers log what they refuse.
inline void quietLog()
{
    static bool done = false;
    if (!done) {
        Log::consoleLevel = -1;
        done = true;
    }
}

} // namespace fuzz

#endif
