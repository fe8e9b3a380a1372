#include "webfront/component_tree_literal.h"

#include <tinyxml.h>

#include "common/quoting.h"
#include "webfront/message_boxes.h"

namespace webfront {

namespace {

std::string quoted(const TiXmlElement& element, const char* attribute)
{
    return quoteJsHtml(attributeText(&element, attribute));
}

const char* flag(const TiXmlElement& element, const char* attribute)
{
    return attributeIsTrue(&element, attribute) ? "true" : "false";
}

std::string joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0)
            text += separator;
        text += items[i];
    }
    return text;
}

} // namespace

std::string productsConfig(const TiXmlElement* first)
{
    std::vector<std::string> entries;
    for (const TiXmlElement* element = first; element; element = element->NextSiblingElement()) {
        if (element->ValueStr() != "products")
            continue;
        for (const TiXmlElement* product = element->FirstChildElement("product"); product;
             product = product->NextSiblingElement("product")) {
            std::string entry = makeProductConfig(*product);
            if (!entry.empty())
                entries.push_back(std::move(entry));
        }
    }
    return "{\n" + joined(entries, ",\n") + "}";
}

std::string makeProductConfig(const TiXmlElement& product)
{
    std::vector<std::string> items;
    for (const TiXmlElement* components = product.FirstChildElement("components"); components;
         components = components->NextSiblingElement("components"))
        appendTreeItems(*components, items);
    return quoted(product, "id") + ": {\n" + " name: " + quoted(product, "name") + ",\n" +
           " uninstall: " + flag(product, "uninstall_support") + ",\n" + " components: [\n" + joined(items, ",\n") +
           " ]\n" + "}\n";
}

void appendTreeItems(const TiXmlElement& parent, std::vector<std::string>& items)
{
    for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::string item;
        if (child->ValueStr() == "group")
            item = makeGroupConfig(*child);
        else if (child->ValueStr() == "alternative_components")
            item = makeRadioGroupConfig(*child);
        else if (child->ValueStr() == "component")
            item = makeComponentConfig(*child);
        if (!item.empty())
            items.push_back(std::move(item));
    }
}

std::string makeGroupConfig(const TiXmlElement& group)
{
    std::vector<std::string> items;
    appendTreeItems(group, items);
    return "  { type: 'group', id: " + quoted(group, "name") + ", name: " + quoted(group, "description") +
           ", components: [\n" + joined(items, ",\n") + "  ]\n" + "  }";
}

std::string makeRadioGroupConfig(const TiXmlElement& alternatives)
{
    std::vector<std::string> items;
    appendTreeItems(alternatives, items);
    return "   { type: 'radiogroup', id: " + quoted(alternatives, "name") + ", name: " +
           quoted(alternatives, "description") + ", selected: " + flag(alternatives, "selected") +
           ", components: [\n" + joined(items, ",\n") + "  ]\n" + "   }";
}

std::string makeComponentConfig(const TiXmlElement& component)
{
    return std::string("    { type: 'component', id: ") + quoted(component, "id") +
           ", name: " + quoted(component, "description") + ", action: " + quoted(component, "action") +
           ", installed: " + flag(component, "installed") + ", required: " + flag(component, "required") +
           ", uninstallSupport: " + flag(component, "uninstall_support") +
           ", markedForInstall: " + flag(component, "markedForInstall") +
           ", markedForRemove: " + flag(component, "markedForRemove") +
           ", fromEarlierRun: " + flag(component, "from_earlier_run") + "}";
}

} // namespace webfront
