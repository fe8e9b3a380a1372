#include "catalogue/product_list.h"

#include "catalogue/build_manager.h"
#include "common/tinybind.h"
#include "system/opsys.h"

namespace {

// A caution's text when it applies to `system`; empty otherwise.
std::string cautionFor(const tinybind::ChildElement& caution, const Opsys& system)
{
    const std::string text = tinybind::getText(caution, true);
    if (text.empty())
        return text;
    const Opsys described(tinybind::getAttribute(caution, "os_name"), tinybind::getAttribute(caution, "os_vendor"),
                          tinybind::getAttribute(caution, "os_version"), tinybind::getAttribute(caution, "os_arch"),
                          "");
    return described.matches(system, true) ? text : std::string();
}

} // namespace

std::string referenceDir(const std::string& reference)
{
    const std::string::size_type slash = reference.rfind('/');
    return slash == std::string::npos ? std::string() : reference.substr(0, slash);
}

void readIncompatibleWith(BuildManager&, ProductListEntry& entry, TiXmlElement* element)
{
    for (tinybind::ChildIterator it(element, "incompatible_with"); !it.atEnd(); ++it) {
        const TiXmlElement* child = (*it).element;
        const char* id = child->Attribute("prod_id");
        if (!id)
            throw tinybind::err(1, "There is no attribute 'prod_id' in element incompatible_with (row:" +
                                       std::to_string(child->Row()) + " col:" + std::to_string(child->Column()) +
                                       ")");
        entry.incompatible.push_back(id);
    }
}

std::vector<ProductListEntry> readProductList(BuildManager& manager, TiXmlDocument& document,
                                              std::vector<ProductListEntry>& addons,
                                              std::vector<std::string>& cautions, const Opsys& system)
{
    std::vector<ProductListEntry> products;
    TiXmlElement* root = tinybind::checkRootElement(document, "vendors");
    for (tinybind::ChildIterator vendor(root, "vendor"); !vendor.atEnd(); ++vendor) {
        const tinybind::ChildElement list = tinybind::childElement(*vendor, "products");
        for (tinybind::ChildIterator it(list, ""); !it.atEnd(); ++it) {
            ProductListEntry entry;
            entry.id = tinybind::getAttribute(*it, "id");
            entry.name = tinybind::getAttribute(*it, "name");
            entry.reference = tinybind::getAttribute(*it, "reference");
            const std::string kind = tinybind::getName(*it);
            if (kind == "product") {
                products.push_back(entry);
                readIncompatibleWith(manager, products.back(), (*it).element);
            } else if (kind == "addon" || kind == "lazy_addon") {
                entry.lazy = kind == "lazy_addon";
                addons.push_back(entry);
            }
        }
        for (tinybind::ChildIterator caution(*vendor, "caution"); !caution.atEnd(); ++caution) {
            const std::string text = cautionFor(*caution, system);
            if (!text.empty())
                cautions.push_back(text);
        }
    }
    return products;
}
