#include "configurators/configurator_choice.h"

#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "configurators/bsd_ports_configurator.h"
#include "configurators/configuration_warning.h"
#include "configurators/debian_apt_configurator.h"
#include "configurators/rhn_checker.h"
#include "configurators/up2date_configurator.h"
#include "configurators/yum_configurator.h"
#include "configurators/zypper_configurator.h"
#include "packages/version.h"
#include "progress/cancellation.h"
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

enum class NativeManager { none, yum, zypper };

// Whether a native package manager of an RPM-based system (yum, zypper) fits.
NativeManager nativeManager(const Opsys& system, bool useYum)
{
    const std::string& vendor = system.vendor();
    const char c = system.version().empty() ? '\0' : system.version()[0];
    if ((vendor == "CentOS" || vendor == "RedHat") && (c > '5' || (c == '5' && useYum)))
        return NativeManager::yum;
    if (vendor == "CloudLinux")
        return NativeManager::yum;
    if (vendor == "SuSE" && !(Version(system.version()) < Version("11.0")))
        return NativeManager::zypper;
    return NativeManager::none;
}

// A fixed absolute path of the system as it lies below `root`.
std::string underRoot(const std::string& root, const std::string& path)
{
    if (root.empty() || root == "/")
        return path;
    return (root.back() == '/' ? root.substr(0, root.size() - 1) : root) + path;
}

// A first failure of the check may be yum updating itself: it is logged and
// the check runs once more. A stop is no such failure and passes on at once.
std::unique_ptr<SystemSpecificConfigurator> readyYum(YumConfigurator* built)
{
    std::unique_ptr<YumConfigurator> yum(built);
    try {
        yum->checkYum();
    } catch (const error& e) {
        if (cancellation::isStopped())
            throw;
        LogRecord(2) << e.getText() << std::endl;
        yum->checkYum();
    }
    return std::unique_ptr<SystemSpecificConfigurator>(yum.release());
}

} // namespace

std::unique_ptr<SystemSpecificConfigurator>
createSystemConfigurator(Repository* repository, const FileFetcher* fetcher, const std::string& location,
                         ComponentManager* components_, const PortsOverride* override, SourceManager* sources_,
                         const Opsys& system, QuestionMaker* questions, const std::string& root)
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

    const RHNChecker rhn(system, root);
    if (rhn.ready && rhn.isUp2dateSystem() && options.allowUp2date) {
        std::unique_ptr<Up2dateConfigurator> up2date(
            new Up2dateConfigurator(location, sources.get(), repository, root));
        up2date->opsys = system;
        return std::unique_ptr<SystemSpecificConfigurator>(up2date.release());
    }

    const NativeManager native = repodataAvailable ? nativeManager(system, options.useYum) : NativeManager::none;
    if (!repodataAvailable)
        LogRecord(2) << Messages::getMessage("system_native_pkg_managers_disabled");
    if (native == NativeManager::yum) {
        YumConfigurator* yum = new YumConfigurator(location, sources.get(), repository, root);
        yum->opsys = system;
        return readyYum(yum);
    }
    if (native == NativeManager::zypper) {
        std::unique_ptr<ZypperConfigurator> zypper(new ZypperConfigurator(location, sources.get(), repository));
        zypper->zypperProgram = underRoot(root, zypper->zypperProgram);
        zypper->vendorFile = underRoot(root, zypper->vendorFile);
        zypper->checkZypper();
        return std::unique_ptr<SystemSpecificConfigurator>(zypper.release());
    }

    if (ports) {
        if (isAbsolutePath(location))
            throw error(error::e_user, error::r_none, error::s_stable, error::su_need)
                << Messages::getMessage("err_no_pkg_local_src");
        const std::string panel = SourceSysStd::readOrvaneVersion();
        if (!panel.empty() && system.vendor() == "FreeBSD" && Version(panel) < Version("8.1"))
            upgradeAllPanelComponents = true;
        return std::unique_ptr<SystemSpecificConfigurator>(
            new BSDPortsConfigurator(repository, components.get(), *checked_pointer<const PortsOverride>(override),
                                     sources.get(), *checked_pointer<const FileFetcher>(fetcher), questions, root));
    }
    if (deb)
        return std::unique_ptr<SystemSpecificConfigurator>(
            new DebianAPTConfigurator(location, components.get(), sources.get(), repository));
    return nullptr;
}
