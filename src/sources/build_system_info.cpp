#include "sources/build_system_info.h"

#include <algorithm>
#include <ostream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/path_text.h"
#include "system/opsys.h"

namespace {

// A quotation mark, then name:(a=1,b=2) or name:(empty); no closing mark.
std::string entryForm(const std::string& port, const BuildSystemInfo::options_t& options)
{
    std::string text = "\"" + port + ":(";
    if (options.empty())
        text += "empty";
    for (BuildSystemInfo::options_t::const_iterator it = options.begin(); it != options.end(); ++it) {
        if (it != options.begin())
            text += ",";
        text += it->first + "=" + it->second;
    }
    return text + ")";
}

} // namespace

void BuildSystemInfo::addForceRemovePackage(const std::string& name)
{
    if (std::find(forceRemovePackages.begin(), forceRemovePackages.end(), name) == forceRemovePackages.end())
        forceRemovePackages.push_back(name);
}

void BuildSystemInfo::mergePortOptions(const port_options_t::value_type& port)
{
    const port_options_t::const_iterator stored = portOptions.find(port.first);
    if (stored == portOptions.end()) {
        portOptions.insert(port);
        return;
    }
    if (stored->second == port.second)
        return;
    LogRecord(1) << "Warning: Options for port is differ: " << entryForm(stored->first, stored->second)
                 << " from previous config and " << entryForm(port.first, port.second) << " try set now."
                 << std::endl;
}

void BuildSystemInfo::setOsTemplateName(const std::string& name)
{
    if (osTemplateName.empty() || osTemplateName == name) {
        osTemplateName = name;
        return;
    }
    error e(errkind::repository);
    e << "OS template name is already defined as " << osTemplateName << " (try set name " << name << ")";
    throw e;
}

std::string BuildSystemInfo::getOsTemplateName() const
{
    if (!osTemplateName.empty())
        return osTemplateName;
    LogRecord(1) << "Warning: name of Jorm template was generated and may not match with reality\n";
    return generatedOsTemplateName(Opsys());
}

std::string generatedOsTemplateName(const Opsys& system)
{
    std::string vendor = system.vendor();
    toLower(vendor);
    if (vendor == "fedoracore")
        vendor = "fedora-core";
    const std::string arch = system.arch() == "x86_64" ? "x86_64" : "x86";
    return vendor + "-" + system.version() + "-" + arch;
}
