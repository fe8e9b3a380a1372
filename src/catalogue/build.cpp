#include "catalogue/build.h"

#include <sstream>

#include "catalogue/release.h"
#include "common/log.h"
#include "system/opsys.h"

Build::Build(const boost::shared_ptr<Release>& parent, const std::string& osName, const std::string& osVendor,
             const std::string& osVersion, const std::string& osArch, const std::string& osReleaseName,
             const std::string& environment, const std::string& config, const std::string& deprecated)
    : _os_name(osName), _os_vendor(osVendor), _os_version(osVersion), _os_arch(osArch),
      _os_release_name(osReleaseName), _environment(environment), _config(config),
      _deprecated(deprecated == "true"), _uninstall_support(false), _parent(parent)
{
}

void Build::setParent(const boost::shared_ptr<Release>& release)
{
    if (_parent) {
        LogRecord record(3);
        record << "DEBUG: Build (addon?) " << *this << " change parent from " << *_parent << " to " << *release
               << std::endl;
    }
    _parent = release;
}

bool Build::matchesOs(const Opsys& system) const
{
    return Opsys(_os_name, _os_vendor, _os_version, _os_arch, _environment).matches(system, false);
}

std::ostream& operator<<(std::ostream& out, const Build& build)
{
    out << "build for " << build._os_name << " " << build._os_vendor << " " << build._os_version << " "
        << build._os_arch;
    if (!build._environment.empty())
        out << " under " << build._environment;
    if (!build._config.empty())
        out << " (" << build._config << ")";
    return out;
}

LogRecord& operator<<(LogRecord& record, const Build& build)
{
    std::ostringstream text;
    text << build;
    return record << text.str();
}
