#ifndef BRIM_RUN_BOOTSTRAPPER_STAGE_ACTIONS_H
#define BRIM_RUN_BOOTSTRAPPER_STAGE_ACTIONS_H

#include "installers/stage_actions.h"

// The install actions as the drivers hand them to createInstaller
// (run/installer_assembly.h): the back end's stages run Bootstrapper's
// functions, and the run record follows them (run/run_record_keeper.h).
// Stateless; one per run, owned by the driver.
class BootstrapperStageActions : public StageActions {
public:
    bool performStageActions(ComponentManager& components, const std::string& stage) override;
    void performPkgsFailureActions(ComponentManager& components) override;
    void changesBegin(ComponentManager& components) override;
    void packagesDone(ComponentManager& components) override;
};

#endif
