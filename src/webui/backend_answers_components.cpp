#include "webui/backend_protocol.h"

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "components/qm_sub_group.h"

namespace {

const char* flag(bool value)
{
    return value ? "true" : "false";
}

// The first child element named `name` whose attribute `attribute` is `value`.
TiXmlElement* childWith(TiXmlElement& parent, const char* name, const char* attribute, const std::string& value)
{
    for (TiXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        const char* found = child->Attribute(attribute);
        if (found && value == found)
            return child;
    }
    return nullptr;
}

} // namespace

// Writes the tree into the answer. Parents are found again from the answer
// root on every call, so no element pointer is kept between calls.
class BackendProtocol::ComponentSender : public ComponentManager::Visitor {
public:
    ComponentSender(TiXmlElement& root_, const std::vector<std::string>& hidden_)
        : root(root_), hidden(hidden_.begin(), hidden_.end())
    {
    }

    void visit(QmComponent& component) override
    {
        if (hidden.count(productOf(*component.build)._id))
            return;
        TiXmlElement& parent = getParentElement(*component.build);
        std::unique_ptr<TiXmlElement> element(new TiXmlElement("component"));
        element->SetAttribute("id", component.name);
        element->SetAttribute("action", component.getStatusName());
        element->SetAttribute("serverbuildtime", std::to_string(component.availableTime));
        element->SetAttribute("localbuildtime", std::to_string(component.installedTime));
        element->SetAttribute("serverversion", component.availableVersion);
        element->SetAttribute("localversion", component.getInstalledVersion());
        element->SetAttribute("kernelupdate", "false");
        const bool install = component.request == QmCompNode::REQ_INSTALL;
        element->SetAttribute("markedForInstall", flag(install));
        element->SetAttribute("markedForRemove", flag(component.request == QmCompNode::REQ_REMOVE));
        element->SetAttribute("installed", flag(component.isInstalled()));
        element->SetAttribute("uninstall_support", flag(component.uninstallSupport));
        if (install && component.required)
            element->SetAttribute("required", "true");
        // The page marks a change the operator did not ask for in this session.
        if (component.recordedRequest != QmCompNode::REQ_LEAVE && component.request == component.recordedRequest)
            element->SetAttribute("from_earlier_run", "true");
        element->SetAttribute("description", component.description);
        parent.LinkEndChild(element.release());
    }

    void enterRadioGroup(QmRadioGroup& group) override
    {
        std::unique_ptr<TiXmlElement> element(groupElement("alternative_components", group));
        element->SetAttribute("selected", flag(group.hasSelection()));
        getParentElement(*group.getBuild()).LinkEndChild(element.release());
        path.emplace_back("alternative_components", group.getId());
    }

    void enterSubGroup(QmSubGroup& group) override
    {
        std::unique_ptr<TiXmlElement> element(groupElement("group", group));
        getParentElement(*group.getBuild()).LinkEndChild(element.release());
        path.emplace_back("group", group.getId());
    }

    void leaveSubGroup(QmSubGroup&) override { path.pop_back(); }
    void leaveRadioGroup(QmRadioGroup&) override { path.pop_back(); }

    TiXmlElement& getParentElement(const Build& build)
    {
        const Release& release = *checked_pointer<Release>(build._parent.get());
        const Product& product = productOf(build);
        TiXmlElement* products = tinybind::childElement(tinybind::ChildElement(&root), "products").element;
        TiXmlElement* productElement = childWith(*products, "product", "id", product._id);
        if (!productElement) {
            TiXmlElement* made = new TiXmlElement("product");
            made->SetAttribute("id", product._id);
            made->SetAttribute("name", product._name);
            made->SetAttribute("action", release.getActionName());
            made->SetAttribute("uninstall_support", flag(build._uninstall_support));
            made->LinkEndChild(new TiXmlElement("components"));
            products->LinkEndChild(made);
            productElement = childWith(*products, "product", "id", product._id);
            if (!productElement)
                throw internalError(__FILE__, __LINE__);
        }
        TiXmlElement* current = productElement->FirstChildElement("components");
        if (!current)
            throw internalError(__FILE__, __LINE__);
        for (const auto& entry : path) {
            current = childWith(*current, entry.first.c_str(), "name", entry.second);
            if (!current)
                throw internalError(__FILE__, __LINE__);
        }
        return *current;
    }

private:
    static const Product& productOf(const Build& build)
    {
        const Release& release = *checked_pointer<Release>(build._parent.get());
        return *checked_pointer<Product>(release._product.get());
    }

    static TiXmlElement* groupElement(const char* name, const QmGroup& group)
    {
        TiXmlElement* element = new TiXmlElement(name);
        element->SetAttribute("name", group.getId());
        element->SetAttribute("description", group.getTitle());
        return element;
    }

    TiXmlElement& root;
    // (element name, group id), outermost first.
    std::vector<std::pair<std::string, std::string> > path;
    std::set<std::string> hidden;
};

void BackendProtocol::sendComponents(ComponentManager* componentManager,
                                     const std::vector<std::string>& hiddenProductIds)
{
    {
        LogRecord log(3);
        log << "DEBUG: BackendProtocol::sendComponents: show_prod_ids: ";
        for (const std::string& id : hiddenProductIds)
            log << " '" << id << "'";
        log << "\n";
    }
    if (!componentManager)
        throw internalError(__FILE__, __LINE__);
    TiXmlElement& root = *getRoot();
    ComponentSender sender(root, hiddenProductIds);
    root.LinkEndChild(new TiXmlElement("products"));
    componentManager->accept(sender);
}

std::vector<BackendProtocol::ComponentNameLists> BackendProtocol::parseComponentSelection(TiXmlElement& requestRoot)
{
    const tinybind::ChildElement products = tinybind::childElement(tinybind::ChildElement(&requestRoot), "products");
    std::vector<ComponentNameLists> lists;
    for (tinybind::ChildIterator product(products, "product"); !product.atEnd(); ++product) {
        ComponentNameLists names;
        names.productId = tinybind::getAttribute(*product, "id");
        const tinybind::ChildElement components = tinybind::childElement(*product, "components");
        for (tinybind::ChildIterator it(components, "component"); !it.atEnd(); ++it) {
            const std::string id = tinybind::getAttribute(*it, "id");
            const std::string state = tinybind::getAttribute(*it, "state");
            if (state == "install")
                names.installNames.push_back(id);
            else if (state == "remove")
                names.removeNames.push_back(id);
            else
                LogRecord(3) << "DEBUG: BackendProtocol::parseComponentSelection : ignored state (" << state
                             << ") of component " << id << "\n";
        }
        lists.push_back(names);
    }
    return lists;
}
