#ifndef BRIM_INSTALLERS_STAGE_ACTIONS_H
#define BRIM_INSTALLERS_STAGE_ACTIONS_H

#include <string>

class ComponentManager;

// The product install actions as the installer back ends run them around their
// package steps; the installation run (a folder above) implements them and the
// driver hands them to the back end (not owned by it).
class StageActions {
public:
    virtual ~StageActions() {}
    // Runs the actions of `stage` for the selected components: "execute", then
    // "commit", or "rollback" when one failed; false when an action failed.
    virtual bool performStageActions(ComponentManager& components, const std::string& stage) = 0;
    // After a failed package installation: the "pkgs" stage's "rollback".
    virtual void performPkgsFailureActions(ComponentManager& components) = 0;
    // Just before the installation's first change to the system (after the
    // downloads), and once its package step is complete. An `error` of
    // changesBegin stops the installation before any change.
    virtual void changesBegin(ComponentManager&) {}
    virtual void packagesDone(ComponentManager&) {}
};

#endif
