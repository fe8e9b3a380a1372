#include "run/bootstrapper_stage_actions.h"

#include "run/bootstrapper.h"

bool BootstrapperStageActions::performStageActions(ComponentManager& components, const std::string& stage)
{
    return Bootstrapper::performStageActions(components, stage);
}

void BootstrapperStageActions::performPkgsFailureActions(ComponentManager& components)
{
    // The package error goes on whatever the rollback answers.
    Bootstrapper::performPkgsFailureActions(components);
}
