#include "components/component_manager.h"

#include "common/error_kinds.h"
#include "common/messages.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"

QmComponent* ComponentManager::getBaseComponent(const std::string& productId)
{
    if (nodes.empty())
        throw error(errkind::internal) << Messages::getMessage("err_binf3_nocomps2");
    // Only top-level components count: a group member is never the base.
    QmComponent* first = nullptr;
    for (const node_ptr& node : nodes) {
        QmComponent* component = dynamic_cast<QmComponent*>(node.get());
        if (!component || (!productId.empty() && component->getProductId() != productId))
            continue;
        if (component->name == "base")
            return component;
        if (!first)
            first = component;
    }
    if (!first)
        throw internalError("ComponentManager", 82);
    return first;
}

void ComponentManager::selectBaseComponent()
{
    getBaseComponent(std::string())->setInstall();
    getBaseComponent(std::string())->setInstallRequired();
}

void ComponentManager::setRequestForProduct(nodes_t::const_iterator begin, nodes_t::const_iterator end, int request,
                                            const std::string& productId)
{
    for (nodes_t::const_iterator it = begin; it != end; ++it) {
        const node_ptr& node = *it;
        if (!node)
            throw internalError("ComponentManager", 1036);
        if (!productId.empty() && node->getProductId() != productId)
            continue;
        if (QmSubGroup* sub = dynamic_cast<QmSubGroup*>(node.get())) {
            // A sub-group is taken whole: its members are not filtered again.
            setRequestForProduct(sub->children.begin(), sub->children.end(), request, std::string());
        } else if (QmRadioGroup* radio = dynamic_cast<QmRadioGroup*>(node.get())) {
            // The current choice is set even when legacy: it stands for the group.
            QmComponent* choice = radio->getCurrentChoice();
            if (choice->getInstallMode() != QmCompNode::NOT_AVAILABLE && !(request == QmCompNode::REQ_LEAVE && choice->required))
                choice->request = request;
        } else if (QmComponent* component = dynamic_cast<QmComponent*>(node.get())) {
            if (!component->legacy && component->getInstallMode() != QmCompNode::NOT_AVAILABLE &&
                !(request == QmCompNode::REQ_LEAVE && component->required))
                component->request = request;
        } else {
            throw internalError("ComponentManager", 1036);
        }
    }
}
