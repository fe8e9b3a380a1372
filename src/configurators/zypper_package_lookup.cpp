// Package versions as "zypper info" reports them; a name zypper would misread
// raises err_pkg_name_option before zypper runs.
#include "configurators/zypper_configurator.h"

#include "common/log.h"
#include "common/regexp.h"
#include "common/shell_quote.h"
#include "configurators/info_package_lookup.h"
#include "packages/zypper_package_word.h"

std::string ZypperConfigurator::infoCommand(const std::string& name)
{
    return "env LANG=C LC_ALL=C zypper --non-interactive --gpg-auto-import-keys --no-gpg-checks info -- " +
           quoteShellIfNeeded(name) + " 2>/dev/null";
}

std::string ZypperConfigurator::versionFromInfo(const std::vector<std::string>& lines)
{
    Regexp field("^([[:alpha:]]+) *: (.+)$", true);
    std::string version;
    for (const std::string& line : lines) {
        LogRecord(3) << "Zypper output: " << line << std::endl;
        if (field.matchSub(line) && field.getMatch(1) == "Version")
            version = field.getMatch(2);
    }
    return version;
}

Package* ZypperConfigurator::lookupPackage(const std::string& name)
{
    refuseZypperMisreadName(name);
    return lookupByInfo(name, "zypper", infoCommand(name), &versionFromInfo);
}
