#ifndef BRIM_CATALOGUE_ADDON_DESCRIPTOR_H
#define BRIM_CATALOGUE_ADDON_DESCRIPTOR_H

#include <string>

class BuildManager;
struct ProductListEntry;

// Reads the add-on descriptor at `path` for the product-list `entry`: one
// Addon per release element, appended to manager._addons. A broken descriptor
// is logged and ends only its own reading: add-ons appended before the fault
// stay, and no `error` or tinybind::err leaves this function.
void parseAddon(BuildManager& manager, const ProductListEntry& entry, const std::string& path);

#endif
