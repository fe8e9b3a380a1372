#ifndef BRIM_TEXTUI_DLG_COMPONENTS_H
#define BRIM_TEXTUI_DLG_COMPONENTS_H

#include <set>
#include <string>

#include "common/checked_pointer.h"
#include "common/dialog.h"

class ComponentManager;
class DlgMaker;
class QmComponent;

// The components page without its front end: the one way the operator changes
// a component. Each toggle moves a component one step along a cycle fixed by
// what is installed: not installed ' ' -> '*'; installed '=' -> 'X'; older
// installed '*' -> ' ' -> 'X'. Removal steps are skipped unless both the build
// and the component declare uninstall support.
//
// The tree and the question maker are linked, not owned, and must outlive the
// dialog; the console factory passes itself as the question maker. Main thread
// of the wizard only.
class DlgComponents : public Dialog {
public:
    // Prepares the tree: the base component is selected when it is not
    // installed, then what required components need is requested. Raises what
    // those raise (an empty tree, a null link).
    DlgComponents(ComponentManager* components, DlgMaker& questions);

    // Moves `component` one step. Changes that the dependencies force on other
    // components are asked about first (a yes/no); the answer no leaves the
    // tree as it was. A refused step raises `error` (not available, cannot be
    // removed, dependencies that cannot hold) before anything has changed; its
    // text is meant for a message box.
    void toggleComponent(QmComponent& component);

    // Product ids whose components the page shows; written by the wizard
    // before each showing.
    std::set<std::string> productsToShow;

protected:
    checked_pointer<ComponentManager> components_;
    DlgMaker* questions_;
};

#endif
