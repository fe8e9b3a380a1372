#include "run/bootstrapper_stage_actions.h"

#include "run/bootstrapper.h"
#include "run/run_record_keeper.h"

bool BootstrapperStageActions::performStageActions(ComponentManager& components, const std::string& stage)
{
    return Bootstrapper::performStageActions(components, stage);
}

void BootstrapperStageActions::performPkgsFailureActions(ComponentManager& components)
{
    // The package error goes on whatever the rollback answers.
    Bootstrapper::performPkgsFailureActions(components);
}

void BootstrapperStageActions::changesBegin(ComponentManager& components)
{
    RunRecordKeeper::begin(components);
}

void BootstrapperStageActions::packagesDone(ComponentManager&)
{
    RunRecordKeeper::stepDone("packages");
}
