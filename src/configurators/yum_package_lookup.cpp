// What yum offers under a name.
#include "configurators/yum_configurator.h"

#include "common/log.h"
#include "common/regexp.h"
#include "common/shell_quote.h"
#include "configurators/info_package_lookup.h"
#include "packages/option_like_name.h"

std::string YumConfigurator::infoCommand(const std::string& name)
{
    return "env LANG=C LC_ALL=C yum info -- " + quoteShellIfNeeded(name) + " 2>/dev/null";
}

std::string YumConfigurator::infoVersion(const std::vector<std::string>& lines)
{
    Regexp field("^([[:alpha:]]+) *: (.+)$", true);
    std::string version;
    std::string release;
    // yum lists the installed package before the available ones: the last wins.
    for (const std::string& line : lines) {
        if (!field.matchSub(line))
            continue;
        if (field.getMatch(1) == "Version")
            version = field.getMatch(2);
        else if (field.getMatch(1) == "Release")
            release = field.getMatch(2);
    }
    if (version.empty() || release.empty())
        return version;
    return version + "-" + release;
}

Package* YumConfigurator::lookupPackage(const std::string& name)
{
    refuseOptionLikeName(name);
    return lookupByInfo(name, "yum", infoCommand(name), &infoVersion);
}
