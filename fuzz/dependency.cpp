// Dependency expressions as the package readers hand them over, one a line.
#include <sstream>

#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "packages/package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    std::istringstream lines(fuzz::text(data, size));
    std::string line;
    Package* package = Package::create("fuzz", "1.0-1", "fuzz-1.0-1.rpm");
    while (std::getline(lines, line)) {
        try {
            package->addRequire(line);
            package->addProvide(line);
            package->addConflict(line);
            package->addObsolete(line);
        } catch (const error&) {
        }
    }
    delete package;
    return 0;
}
