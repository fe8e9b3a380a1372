#ifndef BRIM_TESTS_THROWAWAY_INSTALLER_BINDS_H
#define BRIM_TESTS_THROWAWAY_INSTALLER_BINDS_H

#include <cstdlib>
#include <string>

#include <boost/filesystem.hpp>

#include "support/throwaway_root.h"

namespace test {

// Where installerBinds shows the build's programs inside the root.
constexpr const char* installerInside = "/opt/brimcore-build";

// Shows the folder of the built installer at installerInside and, when the
// leak checker reads a suppressions file, that file's folder too; returns the
// environment word (with a trailing blank, or empty) that points the run at it.
inline std::string installerBinds(ThrowawayRoot& root)
{
    const char* const lsanInside = "/opt/brimcore-lsan";
    root.bind(boost::filesystem::path(INSTALLER_BINARY).parent_path().string(), installerInside);
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string marker = "suppressions=";
    if (!lsan || std::string(lsan).compare(0, marker.size(), marker) != 0)
        return std::string();
    const std::string options(lsan);
    const boost::filesystem::path supp(options.substr(marker.size(), options.find(':') - marker.size()));
    root.bind(supp.parent_path().string(), lsanInside);
    return "LSAN_OPTIONS=suppressions=" + std::string(lsanInside) + "/" + supp.filename().string() + " ";
}

} // namespace test

#endif
