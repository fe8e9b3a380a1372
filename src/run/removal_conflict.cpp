#include "run/removal_conflict.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/printable_text.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/qm_component.h"

namespace {

class Requested : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        if (component.request == QmCompNode::REQ_INSTALL)
            installs.push_back(&component);
        else if (component.request == QmCompNode::REQ_REMOVE)
            removals.push_back(&component);
    }
    std::vector<QmComponent*> installs;
    std::vector<QmComponent*> removals;
};

} // namespace

void refuseNeededRemovals(ComponentManager& components)
{
    Requested requested;
    components.accept(requested);
    if (requested.removals.empty())
        return;
    for (QmComponent* install : requested.installs) {
        // The names the need marking would ask to install for it.
        const std::vector<std::string> needed = components.getComponentsForCheckWith(*install);
        for (const QmComponent* removal : requested.removals) {
            // Up to date, a removed component is not in that list, yet the
            // package tool would take the component asked for along with it.
            const bool needs = install->requires(*removal) ||
                               (removal->getProductId() == install->getProductId() &&
                                std::find(needed.begin(), needed.end(), removal->name) != needed.end());
            if (needs)
                throw error(errkind::user) << formatMessage("err_comprem_needed", printableText(removal->getFullName()),
                                                            printableText(install->getFullName()));
        }
    }
}
