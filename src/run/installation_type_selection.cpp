#include "run/installation_type_selection.h"

#include <vector>

#include "catalogue/inst_types.h"
#include "common/log.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/selection_visitors.h"

namespace {

void markNamed(ComponentManager& components, const std::string& productId, const std::vector<std::string>& names)
{
    ComponentManager::MarkSpecifiedNamesComponents mark(components, productId, names, QmCompNode::REQ_INSTALL);
    components.accept(mark);
    mark.finish();
}

} // namespace

void selectComponentsByInstallationType(ComponentManager& components, const std::string& typeName,
                                        const std::string& productId)
{
    LogRecord(2) << "Select components by installation type: product = " << productId
                 << ", installation type = " << typeName << "\n";
    const InstTypes::ProductEntry& entry = components.instTypes.getProductTypes(productId);
    const InstallationType& type = components.instTypes.getTypeComponents(entry, typeName);
    switch (type.kind) {
    case InstallationType::full:
        ComponentManager::setRequestForProduct(components.nodes.begin(), components.nodes.end(),
                                               QmCompNode::REQ_INSTALL, std::string());
        break;
    case InstallationType::custom: {
        // A custom choice starts from the product's first type.
        const std::vector<std::string> first = entry.types.front().components;
        if (first.empty())
            components.changeComponentState(*components.getBaseComponent(productId), QmCompNode::REQ_INSTALL);
        else
            markNamed(components, productId, first);
        break;
    }
    default:
        markNamed(components, productId, type.components);
        break;
    }
}
