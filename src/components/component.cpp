#include "components/component.h"

#include "common/error_kinds.h"
#include "common/messages.h"
#include "packages/deb_package.h"
#include "packages/pkg_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"

Component::Component(const std::string& name, const std::string& description, const std::string& environment,
                     const std::vector<KeyPackageSection>& keyPackages)
    : isComponent1(false), legacy(false), name(name), description(description), environment(environment),
      keyPackages(keyPackages), uninstallSupport(true)
{
}

Component::~Component() = default;

const Package* Component::firstPackage() const
{
    if (packages.empty())
        throw error(errkind::broken_data) << formatMessage("err_empty_comp", name);
    return packages.front();
}

bool Component::isFirstPackageStd() const
{
    return dynamic_cast<const StdPackage*>(firstPackage()) != nullptr;
}

bool Component::isFirstPackagePkg() const
{
    return dynamic_cast<const PkgPackage*>(firstPackage()) != nullptr;
}

bool Component::isFirstPackageDeb() const
{
    return dynamic_cast<const DebPackage*>(firstPackage()) != nullptr;
}

bool Component::isFirstPackageRPM() const
{
    return dynamic_cast<const RPMPackage*>(firstPackage()) != nullptr;
}
