// Source locations and the mask of everything that logs a URL, a setting or
// the command line.
#include <sstream>
#include <vector>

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
    maskSetting("ADDITIONAL_SOURCE", input);
    maskSettingLine("ADDITIONAL_SOURCE", input);
    hideSettingValue(input.substr(0, input.size() / 2), input);
    // One argument a line.
    std::vector<std::string> words;
    std::istringstream lines(input);
    for (std::string line; std::getline(lines, line);)
        words.push_back(line);
    maskCommandLineSecrets(words);
    return 0;
}
