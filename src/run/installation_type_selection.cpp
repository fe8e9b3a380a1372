#include "run/installation_type_selection.h"

#include <strings.h>

#include <vector>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/inst_types.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "components/comp_node.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/selection_visitors.h"
#include "run/run_record_keeper.h"

namespace {

void markNamed(ComponentManager& components, const std::string& productId, const std::vector<std::string>& names)
{
    ComponentManager::MarkSpecifiedNamesComponents mark(components, productId, names, QmCompNode::REQ_INSTALL);
    components.accept(mark);
    mark.finish();
}

// The build of the product's release in the tree, or null.
class ProductBuild : public ComponentManager::Visitor {
public:
    explicit ProductBuild(const std::string& productId) : productId_(productId) {}

    void visit(QmComponent& component) override
    {
        if (!build && component.build && component.build->_inf && component.getProductId() == productId_)
            build = component.build.get();
    }

    const Build* build = nullptr;

private:
    const std::string& productId_;
};

// Types are read only for a release that is not installed yet; a product an
// interrupted run left half-installed still takes one.
void registerTypesOfTakenUpProduct(ComponentManager& components, const std::string& productId)
{
    if (!RunRecordKeeper::resumes(productId))
        return;
    for (const InstTypes::ProductEntry& entry : components.instTypes.entries())
        if (entry.product_id == productId)
            return;
    ProductBuild found(productId);
    components.accept(found);
    if (found.build)
        registerInstTypes(components.instTypes, *found.build, *found.build->_inf);
}

// The type of `entry` named `typeName` (any case), or the operator's error.
const InstallationType& requestedType(const InstTypes::ProductEntry& entry, const std::string& typeName)
{
    std::string names;
    for (const InstallationType& type : entry.types) {
        if (!typeName.empty() && strcasecmp(type.name.c_str(), typeName.c_str()) == 0)
            return type;
        names += (names.empty() ? "" : ", ") + type.name;
    }
    throw error(errkind::user) << formatMessage("err_inst_type_unknown", entry.product_id, typeName, names);
}

} // namespace

void checkRequestedInstallationTypes(const ComponentManager& components,
                                     const std::map<std::string, Options::ComponentSelection>& requests)
{
    for (const auto& request : requests) {
        if (request.second.kind != Options::ComponentSelection::installation_type)
            continue;
        for (const InstTypes::ProductEntry& entry : components.instTypes.entries())
            if (entry.product_id == request.first)
                requestedType(entry, request.second.installationType);
    }
}

void selectComponentsByInstallationType(ComponentManager& components, const std::string& typeName,
                                        const std::string& productId)
{
    LogRecord(2) << "Select components by installation type: product = " << productId
                 << ", installation type = " << typeName << "\n";
    registerTypesOfTakenUpProduct(components, productId);
    const InstTypes::ProductEntry& entry = components.instTypes.getProductTypes(productId);
    const InstallationType& type = requestedType(entry, typeName);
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
