// The Debian package names of a build descriptor, checked before any of them
// can reach an apt-get or apt-cache command line.
#include <vector>

#include "catalogue/build_inf_reader.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "packages/deb_package_name.h"

namespace {

void check(const std::string& name)
{
    if (!isDebianPackageName(name))
        throw error(errkind::broken_data) << formatMessage("err_deb_pkg_name", name);
}

// Lists whose entries may be absent ("") where the reader allows it.
void checkNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (!name.empty())
            check(name);
    }
}

void checkPackages(const cpkgs_t& list)
{
    for (const Package* package : list) {
        if (endsWith(package->getFileName(), ".deb"))
            check(package->getName());
    }
}

// A key package may name a folder before the package ("dir/name"); the
// package is the last part.
void checkKeyNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (!name.empty())
            check(name.substr(name.rfind('/') + 1));
    }
}

} // namespace

namespace buildinf {

void checkDebianNames(const BuildInfFile& inf)
{
    checkPackages(inf._update_packages);
    checkPackages(inf._thirdparty_packages);
    for (const boost::shared_ptr<BuildInfFile::component_t>& component : inf._components) {
        checkPackages(component->bootstrap_packages);
        checkPackages(component->packages);
    }
    // The plain name lists say nothing of their kind but the build's system.
    if (inf._os_vendor != "Debian" && inf._os_vendor != "Ubuntu")
        return;
    for (const std::vector<std::string>& group : inf._keypackages)
        checkKeyNames(group);
    for (const boost::shared_ptr<BuildInfFile::component_t>& component : inf._components) {
        for (const BuildInfFile::keyset_t& keys : component->keypackages) {
            checkKeyNames(keys.positive);
            checkKeyNames(keys.negative);
        }
        checkNames(component->expackages);
        checkNames(component->rmpackages);
    }
    checkNames(inf._preferred_packages);
    checkNames(inf._force_remove_packages);
    checkNames(inf._removable_packages);
}

} // namespace buildinf
