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
        // Read after entering: the tree edits may drop alternatives there.
        // Nothing changes the lists during the walk itself, so no copies.
        for (std::vector<QmComponent*>::size_type i = 0; i < radio->choices.size(); ++i)
            visitor.visit(*radio->choices[i]);
        visitor.leaveRadioGroup(*radio);
    } else if (QmSubGroup* sub = dynamic_cast<QmSubGroup*>(node.get())) {
        visitor.enterSubGroup(*sub);
        for (nodes_t::size_type i = 0; i < sub->children.size(); ++i)
            walkNode(visitor, sub->children[i]);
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
