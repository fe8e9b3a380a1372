#include "run/preparation_steps.h"

#include "components/component_manager.h"
#include "components/lazy_addon_processor.h"
#include "params/param_manager.h"
#include "run/components_examine.h"
#include "sources/source_manager.h"
#include "system/file_fetcher.h"

void processLazyAddons(FileFetcher& fetcher, SourceManager& sources, SystemPackageLookup* configurator,
                       ComponentManager& components)
{
    LazyAddonProcessor lazy(fetcher, sources, configurator);
    components.accept(lazy);
    lazy.finish();
}

bool examineComponents(const ComponentManager& components, const FileFetcher& fetcher, bool skip, ExaminePass pass,
                       std::unique_ptr<ComponentsExamine>& examine)
{
    examine.reset(new ComponentsExamine(&components, &fetcher));
    if (skip)
        return true;
    if (pass == ExaminePass::noCriticalResult)
        return examine->doPreExamineAndCheckForCriticalIssues();
    return examine->doPreExamine();
}

void loadParameters(ParamManager& params)
{
    params.prepareLoad();
    params.load();
}
