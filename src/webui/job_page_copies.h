#ifndef BRIM_WEBUI_JOB_PAGE_COPIES_H
#define BRIM_WEBUI_JOB_PAGE_COPIES_H

#include <memory>
#include <string>
#include <vector>

#include "common/tinybind.h"

class BuildManager;
class ComponentManager;
class ComponentsExamine;
class ParamManager;
class Release;

// The answers a browser may ask for again while an installation runs, made
// just before the job starts. The job changes the component tree and the
// examination's results, so while it exists the loop answers these pages
// from the copies and never reads what the job writes.
//
// Owned by the web session, made and read on the loop's thread only.
struct JobPageCopies {
    std::unique_ptr<TiXmlElement> components;
    std::unique_ptr<TiXmlElement> settings;
    // Null when the session never examined.
    std::unique_ptr<TiXmlElement> preExamine;
    // What the progress answer names besides the job's records.
    std::vector<const Release*> changedReleases;
};

// Renders the three answers and the changed releases from the session's
// objects; the tree, the parameters and the catalogue must exist (the
// internal error otherwise). Failures of the renderers pass unchanged.
JobPageCopies takeJobPageCopies(ComponentManager* components, ParamManager* params, ComponentsExamine* examine,
                                BuildManager* catalogue, const std::vector<std::string>& hiddenProductIds);

#endif
