#ifndef BRIM_CATALOGUE_PRODUCT_LIST_H
#define BRIM_CATALOGUE_PRODUCT_LIST_H

#include <string>
#include <vector>

class BuildManager;
class Opsys;
class TiXmlDocument;
class TiXmlElement;

// One product, add-on or lazy add-on entry of the product list.
struct ProductListEntry {
    ProductListEntry() : lazy(false) {}

    std::string id;
    std::string name;
    // The descriptor's location relative to the source root; fetched only
    // through the source's file fetcher.
    std::string reference;
    bool lazy;
    // Ids of products that must not be installed beside this one (products only).
    std::vector<std::string> incompatible;
};

// Reads a product list whose root is "vendors" (the self-upgrade check has run
// on it). Returns the product entries; appends the add-on entries and the
// caution texts that fit `system` (empty caution attributes fit anything).
// Every fault is a tinybind::err; nothing is returned then.
std::vector<ProductListEntry> readProductList(BuildManager& manager, TiXmlDocument& document,
                                              std::vector<ProductListEntry>& addons,
                                              std::vector<std::string>& cautions, const Opsys& system);

// Appends the "prod_id" of each "incompatible_with" child of `element` to
// `entry`; a child without it is a tinybind::err.
void readIncompatibleWith(BuildManager& manager, ProductListEntry& entry, TiXmlElement* element);

// The text before the last '/' of a reference; empty when there is none.
std::string referenceDir(const std::string& reference);

#endif
