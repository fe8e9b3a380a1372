#include "run/installer_assembly.h"

#include <string>

#include "common/checked_pointer.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "configurators/system_specific_configurator.h"
#include "installers/install_rpm.h"
#include "installers/install_std.h"
#include "system/opsys.h"

std::unique_ptr<Installer> createInstaller(Repository* repository, ComponentManager* components,
                                           SystemSpecificConfigurator* configurator, StageActions* stageActions,
                                           const Opsys& system)
{
    std::unique_ptr<Installer> installer;
    if (configurator)
        installer.reset(configurator->createInstaller(components));
    if (!installer) {
        QmComponent* base = checked_pointer<ComponentManager>(components)->getBaseComponent(std::string());
        if (base->isFirstPackageStd())
            installer.reset(new InstallStd(repository, components, configurator, stageActions));
        else if (base->isFirstPackageRPM())
            installer.reset(new InstallRPM(repository, components, configurator, stageActions));
    }
    if (installer)
        installer->system = system;
    return installer;
}
