#include "catalogue/inst_types.h"

#include <strings.h>

#include "catalogue/build.h"
#include "catalogue/build_inf_file.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"

void InstTypes::load(const Build& build, const InstallationType& type)
{
    if (!build._parent || !build._parent->_product)
        throw internalError(__FILE__, __LINE__);
    const Product& product = *build._parent->_product;
    for (ProductEntry& entry : entries_) {
        if (entry.product_id == product._id) {
            entry.types.push_back(type);
            return;
        }
    }
    ProductEntry entry;
    entry.product_id = product._id;
    entry.product_name = product._name;
    entry.types.push_back(type);
    entries_.push_back(entry);
}

const InstTypes::ProductEntry& InstTypes::getProductTypes(const std::string& productId) const
{
    for (const ProductEntry& entry : entries_)
        if (entry.product_id == productId)
            return entry;
    throw error(errkind::internal) << "InstTypes data: can't get product by id='" << productId << "'";
}

const InstallationType& InstTypes::getTypeComponents(const ProductEntry& entry, const std::string& typeName) const
{
    if (typeName.empty())
        throw error(errkind::internal) << "InstTypes data: tname is empty in request";
    for (const InstallationType& type : entry.types)
        if (strcasecmp(type.name.c_str(), typeName.c_str()) == 0)
            return type;
    throw error(errkind::internal) << "InstTypes data: can't get install type from product: " << entry.product_id
                                   << "/" << typeName;
}

void registerInstTypes(InstTypes& types, const Build& build, const BuildInfFile& inf)
{
    bool fullDeclared = false;
    for (const BuildInfFile::insttype_t& declared : inf._insttypes) {
        types.load(build, InstallationType(declared.name, declared.description, InstallationType::declared,
                                           declared.components));
        fullDeclared = fullDeclared || declared.name == "Full";
    }
    if (!fullDeclared)
        types.load(build, InstallationType("Full", "Install all components.", InstallationType::full,
                                           std::vector<std::string>()));
    types.load(build, InstallationType("Custom",
                                       "Custom components selection. Recommended only for experienced users.",
                                       InstallationType::custom, std::vector<std::string>()));
}
