#ifndef BRIM_RUN_BOOTSTRAPPER_ACTIONS_H
#define BRIM_RUN_BOOTSTRAPPER_ACTIONS_H

#include <memory>

#include "components/component_actions.h"
#include "run/bootstrapper.h"

// The install actions one component owns, in document order; made through the
// hook componenthooks::makeComponentActions, filled by the build loader.
class BootstrapperActions : public ComponentActions {
public:
    void parseActions(const TiXmlElement& bootstrapper) override;

    Bootstrapper::owned_actions_t actions;
};

// What the hook makes: an empty BootstrapperActions.
std::unique_ptr<ComponentActions> makeBootstrapperActions();

#endif
