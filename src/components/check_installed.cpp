#include "components/check_installed.h"

#include "common/messages.h"
#include "components/qm_component.h"
#include "sources/log_progress_step.h"

ComponentManager::CheckInstalled::CheckInstalled(Repository& repository_, SystemPackageLookup* configurator_)
    : repository(repository_), configurator(configurator_)
{
    logProgressStep("checking_comps_status", Messages::getMessage("checking_comps_status"));
}

void ComponentManager::CheckInstalled::visit(QmComponent& component)
{
    component.checkInstalled(repository, configurator);
}

void ComponentManager::MarkComponentsForUpgrade::visit(QmComponent& component)
{
    if (!component.legacy && component.getInstallMode() == QmComponent::OLDER_INSTALLED)
        component.setInstall();
}
