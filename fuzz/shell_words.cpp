// Shell-word splitting of the installed-package lists of FreeBSD.
#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "sources/shell_words.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    try {
        splitShellWords(fuzz::text(data, size));
    } catch (const error&) {
    }
    return 0;
}
