// Package records as the installed-package cache and the repository read them.
#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "packages/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    fuzz::MemoryStream input(fuzz::text(data, size));
    int line = 0;
    try {
        while (Package* package = Package::createFromCache(input.stream, line))
            delete package;
    } catch (const error&) {
    }
    return 0;
}
