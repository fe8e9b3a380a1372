#ifndef BRIM_REPORTERS_COMPONENTS_REPORTER_H
#define BRIM_REPORTERS_COMPONENTS_REPORTER_H

#include <ostream>

#include "common/checked_pointer.h"
#include "reporters/reporter.h"

class BuildManager;
class ComponentManager;
class ParamManager;

// The answer to --show-components: every component of the tree with its state,
// as text lines (with --show-options followed by the component's settings), or
// as the "releases" element of an XML answer, components grouped under the
// selected releases by release id.
//
// Owns nothing: the catalogue, the tree and the parameters belong to the run
// and must outlive the reporter. Main thread only. Failures are `error`: a
// missing manager, a component whose state was never determined, and
// --show-options with XML output. The XML answer is written only once it is
// whole; the text form line by line, so a failure keeps the lines written.
class ComponentsReporter : public Reporter {
public:
    // Prints the settings of one component under its line.
    class OptionsPrinter;

    ComponentsReporter(BuildManager* buildManager, ComponentManager* componentManager, ParamManager* paramManager);
    ~ComponentsReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    checked_pointer<BuildManager> buildManager;
    checked_pointer<ComponentManager> componentManager;
    checked_pointer<ParamManager> paramManager;
};

#endif
