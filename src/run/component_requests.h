#ifndef BRIM_RUN_COMPONENT_REQUESTS_H
#define BRIM_RUN_COMPONENT_REQUESTS_H

#include <map>
#include <string>

#include "common/options.h"

class BuildManager;
class ComponentManager;

// Enters the component requests of the command line into the tree, product by
// product in ascending id order:
//   - install_everything, remove_everything: every component of every product;
//   - upgrade_installed: every outdated installed component;
//   - installation_type: the type's components, refused (err_no_inst_types)
//     for a product of which a version is installed;
//   - listed: the install list, then the remove list (names never met are
//     logged as a warning).
// The installed state must have been checked. A request of no known kind
// raises err_no_command; the setters' errors pass on. Requests entered
// before an error stay. One thread at a time.
void applyComponentRequests(ComponentManager& components, const BuildManager& catalogue,
                            const std::map<std::string, Options::ComponentSelection>& requests);

#endif
