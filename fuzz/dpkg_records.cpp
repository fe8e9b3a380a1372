// dpkg-query's output as the installed Debian packages source reads it.
#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "sources/dpkg_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    fuzz::MemoryStream input(fuzz::text(data, size));
    try {
        installedDpkgRecords(input.stream);
    } catch (const error&) {
    }
    return 0;
}
