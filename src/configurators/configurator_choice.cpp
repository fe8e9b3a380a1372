#include "configurators/configurator_choice.h"

#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/missing_subsystem.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "configurators/configuration_warning.h"
#include "configurators/debian_apt_configurator.h"
#include "packages/version.h"
#include "sources/source_manager.h"
#include "sources/source_sys_std.h"
#include "system/opsys.h"

bool upgradeAllPanelComponents = false;

namespace {

// The inputs of the last choice, one digit each.
std::string& selectionKey()
{
    static std::string key;
    return key;
}

char digit(bool value)
{
    return value ? '1' : '0';
}

// This build has no check of the RHN registration, so up2date is never found usable.
bool up2dateConfigured()
{
    return false;
}

// Old Red Hat releases ("el2" to "el4") whose only package manager is up2date.
bool isUp2dateSystem(const Opsys& system)
{
    const std::string& version = system.version();
    return system.vendor() == "RedHat" && version.size() > 2 && version.compare(0, 2, "el") == 0 && version[2] <= '4';
}

// Whether a native package manager of an RPM-based system (yum, zypper) fits.
const char* nativeManager(const Opsys& system, bool useYum)
{
    const std::string& vendor = system.vendor();
    const char c = system.version().empty() ? '\0' : system.version()[0];
    if ((vendor == "CentOS" || vendor == "RedHat") && (c > '5' || (c == '5' && useYum)))
        return "the yum configurator";
    if (vendor == "CloudLinux")
        return "the yum configurator";
    if (vendor == "SuSE" && !(Version(system.version()) < Version("11.0")))
        return "the zypper configurator";
    return nullptr;
}

} // namespace

std::unique_ptr<SystemSpecificConfigurator> createSystemConfigurator(Repository* repository,
                                                                     const std::string& location,
                                                                     ComponentManager* components_,
                                                                     SourceManager* sources_, const Opsys& system)
{
    const checked_pointer<ComponentManager> components(components_);
    const checked_pointer<SourceManager> sources(sources_);
    const Options& options = Options::instance();
    const bool repodataAvailable = sources->nativePackageManagersSupported;
    QmComponent* base = components->getBaseComponent(std::string());
    const bool ports = base->isFirstPackagePkg();
    const bool deb = base->isFirstPackageDeb();

    const std::string key = {digit(options.allowUp2date), digit(repodataAvailable), digit(options.useYum),
                             digit(ports), digit(deb)};
    if (key != selectionKey()) {
        // Another configurator may be chosen: its own warning is due.
        discardSystemConfigurationWarning();
        selectionKey() = key;
    }

    if (up2dateConfigured() && isUp2dateSystem(system) && options.allowUp2date)
        throwMissingSubsystem("the up2date configurator", __FILE__, __LINE__);

    if (!repodataAvailable)
        LogRecord(2) << Messages::getMessage("system_native_pkg_managers_disabled");
    else if (const char* manager = nativeManager(system, options.useYum))
        throwMissingSubsystem(manager, __FILE__, __LINE__);

    if (ports) {
        if (isAbsolutePath(location))
            throw error(error::e_user, error::r_none, error::s_stable, error::su_need)
                << Messages::getMessage("err_no_pkg_local_src");
        const std::string panel = SourceSysStd::readOrvaneVersion();
        if (!panel.empty() && system.vendor() == "FreeBSD" && Version(panel) < Version("8.1"))
            upgradeAllPanelComponents = true;
        throwMissingSubsystem("the FreeBSD ports configurator", __FILE__, __LINE__);
    }
    if (deb)
        return std::unique_ptr<SystemSpecificConfigurator>(
            new DebianAPTConfigurator(location, components.get(), sources.get(), repository));
    return nullptr;
}
