// The saved component settings (options.ini), read as at start-up.
#include "common/error.h"
#include "common/options.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_home.h"
#include "main/saved_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateHome home;
    home.write(".quillmate/options.ini", fuzz::text(data, size));
    Options options;
    try {
        readComponentSettings(options, home.path);
    } catch (const error&) {
    }
    return 0;
}
