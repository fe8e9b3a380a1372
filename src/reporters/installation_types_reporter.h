#ifndef BRIM_REPORTERS_INSTALLATION_TYPES_REPORTER_H
#define BRIM_REPORTERS_INSTALLATION_TYPES_REPORTER_H

#include <ostream>

#include "common/checked_pointer.h"
#include "reporters/reporter.h"

class ComponentManager;

// The answer to --show-installation-types: the installation types offered for
// each product the run installs for the first time, as text lines or as the
// "products" element of an XML answer.
//
// Owns nothing: the tree belongs to the run and must outlive the reporter.
// Main thread only. Failures are `error`, raised before anything is written: a
// missing tree, and the user error when no product has types to offer.
class InstallationTypesReporter : public Reporter {
public:
    explicit InstallationTypesReporter(ComponentManager* components);
    ~InstallationTypesReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<ComponentManager> components;
};

#endif
