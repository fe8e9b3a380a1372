#ifndef BRIM_CATALOGUE_PRODUCT_H
#define BRIM_CATALOGUE_PRODUCT_H

#include <string>
#include <vector>

// One product of the catalogue, shared by all of its releases. The reader that
// makes it fills every field.
struct Product {
    std::string _id;
    std::string _name;
    // One group per key-package list, names in document order. A product read
    // from a product descriptor always has a first group that is not empty.
    std::vector<std::vector<std::string> > _keypackages;
    std::vector<std::string> _upgrade_codes;
    std::vector<std::string> _product_codes;
    std::string _active_icon;
    std::string _disabled_icon;
    std::string _product_site;
    // Ids of products that must not be installed beside this one.
    std::vector<std::string> _incompatible_with;
};

#endif
