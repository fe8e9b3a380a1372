// Package records as the installed-package cache and the repository read them.
// Every record that reads must survive its own writer: written and read again,
// it gives a package that writes the same record.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "packages/package.h"

namespace {

std::string dumped(Package& package)
{
    // Packages come from the reader without a type, which the writer skips.
    package.setType('s');
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    package.dump(stream);
    std::fclose(stream);
    const std::string text(buffer, size);
    std::free(buffer);
    return text;
}

void checkRoundTrip(Package& package)
{
    const std::string record = dumped(package);
    if (record.empty()) {
        std::fprintf(stderr, "a package that was read writes no record\n");
        std::abort();
    }
    fuzz::MemoryStream again(record);
    int line = 0;
    std::unique_ptr<Package> copy;
    try {
        copy.reset(Package::createFromCache(again.stream, line));
    } catch (const error& e) {
        std::fprintf(stderr, "the written record does not read back: %s\n%s", e.getText().c_str(),
                     record.c_str());
        std::abort();
    }
    const std::string copied = dumped(*copy);
    if (copied != record) {
        std::fprintf(stderr, "the record read back writes otherwise:\n%s--- against ---\n%s", record.c_str(),
                     copied.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    fuzz::MemoryStream input(fuzz::text(data, size));
    int line = 0;
    try {
        for (;;) {
            std::unique_ptr<Package> package(Package::createFromCache(input.stream, line));
            checkRoundTrip(*package);
        }
    } catch (const error&) {
    }
    return 0;
}
