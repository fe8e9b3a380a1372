// NAME=value lines of the rc file and the saved component settings.
#include <sstream>

#include "common/error.h"
#include "common/setting_line.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    std::istringstream in(fuzz::text(data, size));
    std::string name;
    std::string value;
    try {
        while (readSettingLine(in, name, value))
            ;
    } catch (const error&) {
    }
    return 0;
}
