#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "components/component_manager.h"
#include "components/qm_component.h"

namespace {

// Sorts the components that are not up to date: those the target needs
// directly, in walk order, and the rest, which may be needed through them.
class ComponentsForCheckWith : public ComponentManager::Visitor {
public:
    explicit ComponentsForCheckWith(const QmComponent& target) : target(target) {}

    void visit(QmComponent& component) override
    {
        if (&component == &target || component.getInstallMode() == QmCompNode::INSTALLED)
            return;
        if (target.requires(component))
            work.push_back(&component);
        else
            pending[&component] = true;
    }

    const QmComponent& target;
    std::vector<const QmComponent*> work;
    // Component -> still open.
    std::map<const QmComponent*, bool> pending;
};

} // namespace

std::vector<std::string> ComponentManager::getComponentsForCheckWith(const QmComponent& target)
{
    ComponentsForCheckWith sort(target);
    accept(sort);
    std::vector<std::string> names;
    // The work list grows while it is read: each entry pulls in what it needs.
    for (std::size_t i = 0; i < sort.work.size(); ++i) {
        const QmComponent* current = sort.work[i];
        for (auto& candidate : sort.pending) {
            if (candidate.second && current->requires(*candidate.first)) {
                sort.work.push_back(candidate.first);
                candidate.second = false;
            }
        }
        if (current->request != QmCompNode::REQ_INSTALL)
            names.push_back(current->name);
    }
    return names;
}
