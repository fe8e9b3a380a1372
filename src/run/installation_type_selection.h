#ifndef BRIM_RUN_INSTALLATION_TYPE_SELECTION_H
#define BRIM_RUN_INSTALLATION_TYPE_SELECTION_H

#include <map>
#include <string>

#include "common/options.h"

class ComponentManager;

// Requests installation of the components of the installation type
// `typeName` (any case) of the product `productId`:
//   - "Full": every component of every product in the tree, stored directly;
//   - "Custom": the components of the product's first type, or, when that
//     type lists none, the product's base component (through the rules
//     between components);
//   - a type of the build descriptor: the components and radio groups it
//     names; names never met are logged as a warning.
// A type the product's release does not have is the operator's error
// (err_inst_type_unknown); an unknown product is an internal one. Errors of
// the component setters pass on; requests made before an error stay. One
// thread at a time.
void selectComponentsByInstallationType(ComponentManager& components, const std::string& typeName,
                                        const std::string& productId);

// Refuses, as the operator's error (err_inst_type_unknown, naming the types the
// release has), a requested installation type that a product installed for the
// first time does not have. Needs only the loaded tree, so a typo stops the run
// before any package index is fetched; products without types (installed ones)
// are left to the request itself.
void checkRequestedInstallationTypes(const ComponentManager& components,
                                     const std::map<std::string, Options::ComponentSelection>& requests);

#endif
