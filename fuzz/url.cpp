// Source locations and the credential mask of everything that logs a URL.
#include "common/error.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    const std::string input = fuzz::text(data, size);
    try {
        const SourceUrl url(input);
        getUrlDir(input);
        getUrlFileName(input);
        isAbsolutePath(input);
    } catch (const error&) {
    }
    maskUrlCredentials(input);
    return 0;
}
