// A build descriptor, read as the build loader reads it from the source,
// including the Debian package-name checks of its lists.
#include <string>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_inf_file.h"
#include "common/error.h"
#include "common/tinybind.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/private_dir.h"

namespace {

// In a run the repository takes the packages a descriptor lists.
void freePackages(BuildInfFile& inf)
{
    auto drop = [](cpkgs_t& list) {
        for (Package* package : list)
            delete package;
        list.clear();
    };
    drop(inf._update_packages);
    drop(inf._thirdparty_packages);
    for (const boost::shared_ptr<BuildInfFile::component_t>& component : inf._components) {
        drop(component->packages);
        drop(component->bootstrap_packages);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    static const fuzz::PrivateDir dir;
    const std::string path = dir.write("build.inf3", fuzz::text(data, size));
    try {
        BuildInfFile inf(path, "orv/10/build.inf3");
        freePackages(inf);
    } catch (const error&) {
    } catch (const tinybind::err&) {
    }
    return 0;
}
