#include "installers/install_deb.h"

#include "catalogue/build.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "installers/apt_source_state.h"

InstallDeb::InstallDeb(Repository* repository_, ComponentManager* components_, SystemPackageLookup* configurator_,
                       const std::string& aptGetPath)
    : Installer(repository_, components_, configurator_, nullptr),
      aptState(dynamic_cast<AptSourceState*>(configurator_))
{
    if (!aptState.get())
        throw error(errkind::internal) << Messages::getMessage("err_deb_initobj");
    if (!fileops::exists(aptGetPath))
        throw error(errkind::system) << Messages::getMessage("err_no_apt");
}

void InstallDeb::downloadPackages(bool) {}

std::string InstallDeb::aptGetCommand()
{
    const std::string release = components->getBaseComponent(std::string())->build->_os_release_name;
    // Without AllowUnauthenticated: apt-get refuses packages of sources it cannot
    // verify. Without --list-cleanup, which only concerns "update" and which
    // apt-get of Debian 12 refuses together with "install".
    return "DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge --no-reinstall "
           "-o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold -o Acquire::Retries=3  -t " +
           quoteShell(release + "*") + " ";
}

std::string InstallDeb::packageArgs(const cpkgs_t& list, bool skipBuildPackages) const
{
    std::string args;
    for (const Package* package : list) {
        std::string word;
        if (package->getType() == 'd') {
            if (const Dependency* wanted = package->getRequire(0))
                word = wanted->getName();
            else if (const Dependency* removed = package->getObsolete(0))
                word = removed->getName() + "-";
        } else if (package->getType() == 'b') {
            if (skipBuildPackages)
                continue;
            word = package->getName();
            const Version& version = package->getVersion();
            if (!version.version.empty())
                word += "=" + version.toString();
        } else {
            word = package->getName();
            // apt reads a bare name as the native architecture.
            if (archQualified.count(package))
                word += std::string(":") + package->getArch();
        }
        if (!word.empty())
            args += quoteShell(word) + " ";
    }
    return args;
}
