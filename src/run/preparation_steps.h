#ifndef BRIM_RUN_PREPARATION_STEPS_H
#define BRIM_RUN_PREPARATION_STEPS_H

#include <memory>

class ComponentManager;
class ComponentsExamine;
class FileFetcher;
class ParamManager;
class SourceManager;
class SystemPackageLookup;

// The steps between the operator's component requests and the package
// resolution, which every driver calls in its own order with the objects it
// owns (run/run_objects.h). None keeps a link it is given; they run on the
// thread that drives the run.

// Brings the package sources of lazily loaded add-ons in line with the
// requests of the tree: a build's sources are in while a component of it is
// to be installed, and the package manager is reconfigured when that changed.
// `configurator` may be null. Errors of the source manager and the
// configurator pass on; the changes made before stay.
void processLazyAddons(FileFetcher& fetcher, SourceManager& sources, SystemPackageLookup* configurator,
                       ComponentManager& components);

// What the pre-installation examination must find to pass.
enum class ExaminePass {
    // No checker reported anything (warnings count).
    noResult,
    // No checker reported a critical finding.
    noCriticalResult
};

// Makes the examination of the components about to change in `examine`, in
// place of the one before, and runs its pre-installation checkers unless
// `skip` (--skip-components-check). True when skipped or passed by `pass`;
// the findings are in examine->preResults either way. A checker's failure
// is a finding, not an error; the fetcher must outlive the examination.
bool examineComponents(const ComponentManager& components, const FileFetcher& fetcher, bool skip, ExaminePass pass,
                       std::unique_ptr<ComponentsExamine>& examine);

// Prepares and loads the parameters of the components to be installed: saved
// answers and defaults. Errors of the settings files pass on.
void loadParameters(ParamManager& params);

#endif
