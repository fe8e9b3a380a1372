#include "webui/backend_protocol.h"

#include <memory>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "common/error.h"
#include "common/log.h"
#include "common/tinybind.h"
#include "components/qm_component.h"
#include "params/param_manager.h"
#include "params/param_types.h"
#include "params/secret_value.h"

namespace {

// Where the walk writes next, one level. A group element has no attribute
// to tell it from its siblings; the one being filled is always the last.
struct TagEntry {
    std::string element;
    std::string attribute;
    std::string value;
    bool last;
};

TiXmlElement* lastChild(TiXmlElement& parent, const std::string& name)
{
    TiXmlElement* found = nullptr;
    for (TiXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name))
        found = child;
    return found;
}

TiXmlElement* childWith(TiXmlElement& parent, const std::string& name, const std::string& attribute,
                        const std::string& value)
{
    for (TiXmlElement* child = parent.FirstChildElement(name); child; child = child->NextSiblingElement(name)) {
        if (attribute.empty())
            return child;
        const char* found = child->Attribute(attribute.c_str());
        if (found && value == found)
            return child;
    }
    return nullptr;
}

TiXmlElement& childOrNew(TiXmlElement& parent, const char* name)
{
    TiXmlElement* child = parent.FirstChildElement(name);
    if (!child)
        child = parent.LinkEndChild(new TiXmlElement(name))->ToElement();
    return *child;
}

void appendText(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent.LinkEndChild(element);
}

// The value the page shows before any refusal: current, else default, else "".
std::string shownValue(const Param& param)
{
    if (!param.unset)
        return param.value;
    return param.hasDefault ? param.getDefault() : std::string();
}

} // namespace

// Writes the settings into the answer, nested as groups, boolean sub-settings
// and enumeration choices. Parents are found again from the answer root
// through the tag stack on every call.
class BackendProtocol::ParamSender : public ParamManager::Visitor {
public:
    explicit ParamSender(TiXmlElement& root_) : root(root_) { root.LinkEndChild(new TiXmlElement("products")); }

    void visit(const param_ptr& param) override
    {
        if (dynamic_cast<const ParamGroup*>(param.get()))
            return;
        TiXmlElement& parent = getParentElement(*param);
        const bool secret = holdsSecret(*param);
        const std::string value = secret ? std::string() : shownValue(*param);
        std::unique_ptr<TiXmlElement> setting(new TiXmlElement("setting"));
        setting->SetAttribute("id", param->id);
        setting->SetAttribute("type", param->getType());
        setting->SetAttribute("value", value);
        const std::string errorText = param->getErrorText();
        appendText(*setting, "name", param->name);
        appendText(*setting, "description", param->description);
        appendText(*setting, "error-message", errorText);
        if (!param->valid) {
            root.SetAttribute("status", "bad_values");
            appendText(*setting, "error", errorText);
            setting->SetAttribute("value", secret ? std::string() : param->input);
        }
        if (const ParamEnum* choices = dynamic_cast<const ParamEnum*>(param.get()))
            for (const auto& choice : choices->choices) {
                setting->SetAttribute("default", value);
                TiXmlElement* element = new TiXmlElement("choice");
                element->SetAttribute("id", choice.first);
                appendText(*element, "name", choice.second);
                setting->LinkEndChild(element);
            }
        parent.LinkEndChild(setting.release());
    }

    void enterSubParams(const param_ptr& param) override
    {
        if (dynamic_cast<const ParamGroup*>(param.get())) {
            std::unique_ptr<TiXmlElement> group(new TiXmlElement("group"));
            appendText(*group, "description", param->description);
            getParentElement(*param).LinkEndChild(group.release());
            stack.push_back({"group", "", "", true});
        } else if (dynamic_cast<const ParamBool*>(param.get())) {
            stack.push_back({"setting", "id", param->id, false});
            TiXmlElement& setting = getParentElement(*param);
            setting.LinkEndChild(new TiXmlElement("settings"));
            stack.push_back({"settings", "", "", false});
        } else {
            stack.push_back({"setting", "id", param->id, false});
        }
    }

    void enterBranch(const param_ptr& param, const std::string& branch) override
    {
        if (!dynamic_cast<const ParamEnum*>(param.get()))
            return;
        stack.push_back({"choice", "id", branch, false});
        TiXmlElement& choice = getParentElement(*param);
        choice.LinkEndChild(new TiXmlElement("settings"));
        stack.push_back({"settings", "", "", false});
    }

    void leaveBranch(const param_ptr& param, const std::string&) override
    {
        if (dynamic_cast<const ParamEnum*>(param.get()))
            pop(2);
    }

    void leaveSubParams(const param_ptr& param) override
    {
        pop(dynamic_cast<const ParamBool*>(param.get()) ? 2 : 1);
    }

    TiXmlElement& getParentElement(const Param& param)
    {
        const QmComponent& owner = *checked_pointer<QmComponent>(param.getComponents().front());
        const Release& release = *checked_pointer<Release>(checked_pointer<Build>(owner.build.get())->_parent.get());
        const Product& product = *checked_pointer<Product>(release._product.get());

        TiXmlElement* products = tinybind::childElement(tinybind::ChildElement(&root), "products").element;
        TiXmlElement* current = childWith(*products, "product", "id", product._id);
        if (!current) {
            TiXmlElement* made = new TiXmlElement("product");
            made->SetAttribute("id", product._id);
            made->SetAttribute("name", product._name);
            products->LinkEndChild(made);
            current = childWith(*products, "product", "id", product._id);
            if (!current)
                throw internalError(__FILE__, __LINE__);
        }
        if (param.getComponents().size() == 1) {
            TiXmlElement& components = childOrNew(*current, "components");
            current = childWith(components, "component", "id", owner.name);
            if (!current) {
                current = components.LinkEndChild(new TiXmlElement("component"))->ToElement();
                current->SetAttribute("id", owner.name);
                current->SetAttribute("description", owner.getDescription());
            }
        }
        current = &childOrNew(*current, "settings");
        for (const TagEntry& entry : stack) {
            TiXmlElement* next = entry.last ? lastChild(*current, entry.element)
                                            : childWith(*current, entry.element, entry.attribute, entry.value);
            if (!next) {
                error e(error::e_internal, error::r_none, error::s_stable, error::su_need);
                e << "in iterate tag stack: can't find node <" << entry.element;
                if (!entry.attribute.empty())
                    e << "[" << entry.attribute << "]='" << entry.value << "'";
                e << ">";
                throw e;
            }
            current = next;
        }
        return *current;
    }

private:
    void pop(std::size_t count)
    {
        for (; count > 0 && !stack.empty(); --count)
            stack.pop_back();
    }

    TiXmlElement& root;
    std::vector<TagEntry> stack;
};

void BackendProtocol::sendComponentParams(ParamManager* paramManager)
{
    LogRecord(3) << "DEBUG: BackendProtocol::sendComponentParams entry\n";
    if (!paramManager)
        throw internalError(__FILE__, __LINE__);
    ParamSender sender(*getRoot());
    paramManager->accept(sender, param_ptr(), true);
}

BackendProtocol::ComponentParams BackendProtocol::parseComponentParams(TiXmlElement& requestRoot)
{
    TiXmlElement* products = requestRoot.FirstChildElement("products");
    if (!products)
        throw internalError(__FILE__, __LINE__);
    ComponentParams entered;
    for (TiXmlElement* product = products->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        const std::string productId = tinybind::getAttribute(tinybind::ChildElement(product), "id");
        TiXmlElement* settings = product->FirstChildElement("settings");
        if (!settings)
            throw internalError(__FILE__, __LINE__);
        std::map<std::string, std::string>& values = entered[productId];
        for (tinybind::ChildIterator it(tinybind::ChildElement(settings), "setting"); !it.atEnd(); ++it)
            values[tinybind::getAttribute(*it, "id")] = tinybind::getAttribute(*it, "value");
    }
    return entered;
}
