#ifndef BRIM_COMPONENTS_COMPONENT_ACTIONS_H
#define BRIM_COMPONENTS_COMPONENT_ACTIONS_H

#include <memory>

#include "common/upward_hook.h"

class TiXmlElement;

// The install actions a product declares for one component (its "bootstrapper"
// element). Each component owns one; the installation run (a folder above)
// implements them and runs them by stage.
class ComponentActions {
public:
    virtual ~ComponentActions() {}
    // Fills the actions from the element; a malformed element throws.
    virtual void parseActions(const TiXmlElement& bootstrapper) = 0;
};

namespace componenthooks {

// Makes the empty actions of a new component. Fallback: none (a null pointer),
// for folders and tests that run no actions.
UpwardHook<std::unique_ptr<ComponentActions>()>& makeComponentActions();

// Tells the run that the loaded product descriptors allow (or not) sending the
// error report. Fallback: nothing.
UpwardHook<void(bool allowed)>& allowFeedback();

} // namespace componenthooks

#endif
