// What the program reads of zypper's output: the dry run's XML document (as
// after a dry run that succeeded and one that failed) and the lines of
// "zypper info" for a package's version.
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/tinybind.h"
#include "configurators/zypper_configurator.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"
#include "fuzz/shared_repository.h"
#include "installers/install_zypper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateDir dir;
    const std::string input = fuzz::text(data, size);
    const std::string path = dir.write("zypper-output.xml", input);
    for (const int exitCode : {0, 4}) {
        InstallZypper backEnd(&fuzz::sharedRepository(), nullptr, nullptr);
        backEnd.outputPath = path;
        try {
            backEnd.readDryRunOutput("zypper", exitCode);
        } catch (const error&) {
        } catch (const tinybind::err&) {
        }
    }

    std::vector<std::string> lines;
    std::istringstream text(input);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ZypperConfigurator::versionFromInfo(lines);
    return 0;
}
