#include "run/bootstrapper_actions.h"

void BootstrapperActions::parseActions(const TiXmlElement& bootstrapper)
{
    Bootstrapper::parseActions(actions, &bootstrapper);
}

std::unique_ptr<ComponentActions> makeBootstrapperActions()
{
    return std::unique_ptr<ComponentActions>(new BootstrapperActions);
}
