#ifndef BRIM_REPORTERS_TO_INSTALL_REPORTER_H
#define BRIM_REPORTERS_TO_INSTALL_REPORTER_H

#include <ostream>

#include "common/checked_pointer.h"
#include "reporters/reporter.h"

class BuildManager;
class ComponentManager;

// The summary of what an installation is about to do, for the error report:
// the selected and installed releases with their actions, then every component
// with its request, mark, action and expected version change. Always text.
//
// Owns nothing: the catalogue and the tree belong to the run and must outlive
// the reporter. Runs on the caller's thread and changes nothing. A release or
// component whose state cannot be had gets its line with the error's text in
// place of the rest; a missing catalogue or tree ends put with an `error`,
// keeping what was written.
class ToInstallReporter : public Reporter {
public:
    ToInstallReporter(BuildManager* catalogue, ComponentManager* components);
    ~ToInstallReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> catalogue;
    checked_pointer<ComponentManager> components;
};

#endif
