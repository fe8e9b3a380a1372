#include "textui/dlg_inst_types.h"

#include "components/component_manager.h"

DlgInstTypes::DlgInstTypes(ComponentManager* components) : customise(false), components_(components)
{
    for (const InstTypes::ProductEntry& entry : components_->instTypes.entries())
        chosenType(entry.product_id) = entry.types.empty() ? std::string() : entry.types.front().name;
}

std::string& DlgInstTypes::chosenType(const std::string& productId)
{
    for (auto& chosen : chosenTypes)
        if (chosen.first == productId)
            return chosen.second;
    chosenTypes.emplace_back(productId, std::string());
    return chosenTypes.back().second;
}
