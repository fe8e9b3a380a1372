// The rc file, read and applied to the options as at start-up.
#include "common/error.h"
#include "common/options.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_home.h"
#include "main/rc_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateHome home;
    home.write(".quillmaterc", fuzz::text(data, size));
    Options options;
    try {
        readRcFile(options, home.path);
    } catch (const error&) {
    }
    return 0;
}
