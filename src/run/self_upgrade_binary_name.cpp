#include <string>
#include <vector>

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/split.hpp>

#include "run/self_upgrade.h"

namespace SelfUpgrade {

namespace {

std::string architecture(const std::string& machine)
{
    if (machine == "i486" || machine == "i586" || machine == "i686")
        return "i386";
    return machine;
}

// The part of the version that names the distribution's binary-compatible line.
std::string compatibleVersion(const Opsys& system)
{
    if (system.name() != "Linux")
        return system.version();
    std::vector<std::string>::size_type kept = 0;
    const std::string& vendor = system.vendor();
    if (vendor == "Debian" || vendor == "Ubuntu")
        kept = 2;
    else if (vendor == "RedHat" || vendor == "CentOS" || vendor == "CloudLinux")
        kept = 1;
    if (kept == 0)
        return system.version();
    std::vector<std::string> parts;
    boost::split(parts, system.version(), [](char c) { return c == '.'; });
    if (parts.size() > kept)
        parts.resize(kept);
    return boost::join(parts, ".");
}

} // namespace

std::string getBinaryName(const Opsys& system)
{
    return "brimcore_installer_" + system.vendor() + "_" + compatibleVersion(system) + "_" +
           architecture(system.arch());
}

} // namespace SelfUpgrade
