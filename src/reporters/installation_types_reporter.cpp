#include "reporters/installation_types_reporter.h"

#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "components/component_manager.h"

InstallationTypesReporter::InstallationTypesReporter(ComponentManager* components_)
    : Reporter(STATUS_OK, ""), components(components_)
{
}

InstallationTypesReporter::~InstallationTypesReporter() = default;

std::ostream& InstallationTypesReporter::put(std::ostream& out) const
{
    // Only products not installed yet have entries.
    const std::vector<InstTypes::ProductEntry>& products = components->instTypes.entries();
    if (products.empty())
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none)
            << "Installation types may be showed only for no yet installed products.\n";

    if (!xml_output) {
        for (const InstTypes::ProductEntry& product : products) {
            out << "Installation types for " << product.product_name << ":\n";
            for (const InstallationType& type : product.types)
                out << "    " << type.name << " - " << type.description << "\n";
        }
        return out;
    }

    TiXmlElement data("products");
    for (const InstTypes::ProductEntry& product : products) {
        TiXmlElement element("product");
        element.SetAttribute("id", product.product_id);
        element.SetAttribute("name", product.product_name);
        TiXmlElement types("installation_types");
        for (const InstallationType& type : product.types) {
            TiXmlElement typeElement("type");
            typeElement.SetAttribute("name", type.name);
            typeElement.SetAttribute("description", type.description);
            types.InsertEndChild(typeElement);
        }
        element.InsertEndChild(types);
        data.InsertEndChild(element);
    }
    return printXml(out, &data);
}
