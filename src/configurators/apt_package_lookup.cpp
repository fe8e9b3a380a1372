#include "configurators/apt_package_lookup.h"

#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/process_helpers.h"
#include "common/regexp.h"
#include "common/shell_quote.h"
#include "configurators/debian_apt_configurator.h"
#include "packages/deb_package.h"
#include "system/popen_reader.h"

std::string policyCandidate(const std::vector<std::string>& lines)
{
    Regexp candidate("Candidate: (.+)", true);
    for (const std::string& line : lines) {
        if (candidate.matchSub(line)) {
            const std::string text = candidate.getMatch(1);
            return text == "(none)" ? std::string() : text;
        }
    }
    return std::string();
}

Package* DebianAPTConfigurator::lookupPackage(const std::string& name)
{
    // APT's words must be the English ones the lines are read by; every later
    // command of the run keeps them.
    setEnv("LC_ALL", "C");
    setEnv("LANG", "C");
    try {
        const std::string candidate =
            policyCandidate(getCommandOutput("apt-cache policy -- " + quoteShell(name) + " 2>/dev/null", ""));
        if (candidate.empty()) {
            LogRecord(2) << "Package " << name << " not found in apt-cache" << std::endl;
            return nullptr;
        }
        std::unique_ptr<DebPackage> package(new DebPackage(name, candidate));
        package->setFileName("package_from_apt_cache");
        package->setType('u');
        LogRecord(2) << "Package " << name << " with version '" << candidate << "' is available from apt"
                     << std::endl;
        return package.release();
    } catch (const error&) {
        throw error(errkind::system) << formatMessage("err_deb_info_apt_cache", name);
    }
}
