#include "components/component_manager.h"

#include "common/error.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"

ComponentManager::ComponentManager() {}

ComponentManager::~ComponentManager() {}

void ComponentManager::accept(Visitor& visitor)
{
    // Index and a held reference: the node stays alive while it is walked.
    for (nodes_t::size_type i = 0; i < nodes.size(); ++i) {
        const node_ptr node = nodes[i];
        walkNode(visitor, node);
    }
}

void ComponentManager::walkNode(Visitor& visitor, const node_ptr& node)
{
    if (QmComponent* component = dynamic_cast<QmComponent*>(node.get())) {
        visitor.visit(*component);
    } else if (QmRadioGroup* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
        visitor.enterRadioGroup(*radio);
        const std::vector<QmComponent*> choices = radio->choices;
        for (QmComponent* choice : choices)
            visitor.visit(*choice);
        visitor.leaveRadioGroup(*radio);
    } else if (QmSubGroup* sub = dynamic_cast<QmSubGroup*>(node.get())) {
        visitor.enterSubGroup(*sub);
        const nodes_t children = sub->children;
        for (const node_ptr& child : children)
            walkNode(visitor, child);
        visitor.leaveSubGroup(*sub);
    } else {
        throw internalError("ComponentManager", 916);
    }
}

namespace {

class EachComponent : public ComponentManager::Visitor {
public:
    explicit EachComponent(const ComponentPackages::Visit& visit) : visit_(visit) {}
    void visit(QmComponent& component) override
    {
        if (component.build)
            visit_(*component.build, component.packages);
    }

private:
    const ComponentPackages::Visit& visit_;
};

} // namespace

void ComponentManager::forEachComponent(const Visit& visit) const
{
    EachComponent each(visit);
    // The walk reads the tree only.
    const_cast<ComponentManager*>(this)->accept(each);
}
