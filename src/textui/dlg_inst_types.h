#ifndef BRIM_TEXTUI_DLG_INST_TYPES_H
#define BRIM_TEXTUI_DLG_INST_TYPES_H

#include <string>
#include <utility>
#include <vector>

#include "common/checked_pointer.h"
#include "common/dialog.h"

class ComponentManager;

// The installation-types page without its front end: the type chosen for each
// product that declares installation types, and whether the operator wants to
// see the components afterwards. The console page writes both; the wizard
// reads them after the page returned next.
//
// The component tree is linked, not owned, and must outlive the dialog. Main
// thread of the wizard only.
class DlgInstTypes : public Dialog {
public:
    // Product id and the name of its chosen type, in product order.
    typedef std::vector<std::pair<std::string, std::string> > chosen_t;

    // Each product of the tree's installation types starts with its first
    // type. A null tree raises the null-pointer internal error.
    explicit DlgInstTypes(ComponentManager* components);

    // The chosen type name of `productId` (exact comparison); a product not
    // in the list is appended with an empty name. The reference stays valid
    // until the next product is appended.
    std::string& chosenType(const std::string& productId);

    chosen_t chosenTypes;
    // The operator asked to look at the components.
    bool customise;

protected:
    checked_pointer<ComponentManager> components_;
};

#endif
