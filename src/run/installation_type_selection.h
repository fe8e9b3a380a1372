#ifndef BRIM_RUN_INSTALLATION_TYPE_SELECTION_H
#define BRIM_RUN_INSTALLATION_TYPE_SELECTION_H

#include <string>

class ComponentManager;

// Requests installation of the components of the installation type
// `typeName` (any case) of the product `productId`:
//   - "Full": every component of every product in the tree, stored directly;
//   - "Custom": the components of the product's first type, or, when that
//     type lists none, the product's base component (through the rules
//     between components);
//   - a type of the build descriptor: the components and radio groups it
//     names; names never met are logged as a warning.
// Errors of the type lookups (unknown product or type) and of the component
// setters pass on; requests made before an error stay. One thread at a time.
void selectComponentsByInstallationType(ComponentManager& components, const std::string& typeName,
                                        const std::string& productId);

#endif
