#ifndef BRIM_TESTS_SUPPORT_APT_ROOT_REASON_H
#define BRIM_TESTS_SUPPORT_APT_ROOT_REASON_H

#include <string>

#include <boost/filesystem.hpp>

#include "support/throwaway_root.h"

namespace test {

// Why a test cannot install through the real apt in a throwaway root, or "":
// the root needs root and overlays, and the configurator's release check needs
// the package lists of this machine's apt.
inline std::string aptRootUnavailableReason()
{
    const std::string reason = ThrowawayRoot::unavailableReason();
    if (!reason.empty())
        return reason;
    boost::system::error_code ec;
    for (boost::filesystem::directory_iterator it("/var/lib/apt/lists", ec), end; !ec && it != end; ++it) {
        const std::string name = it->path().filename().string();
        if (name.size() > 7 && name.compare(name.size() - 7, 7, "Release") == 0)
            return std::string();
    }
    return "apt on this machine has no package lists (/var/lib/apt/lists): the configurator's release check needs "
           "them (run apt-get update)";
}

} // namespace test

#endif
