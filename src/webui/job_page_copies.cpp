#include "webui/job_page_copies.h"

#include "run/components_examine.h"
#include "webui/backend_protocol.h"

JobPageCopies takeJobPageCopies(ComponentManager* components, ParamManager* params, ComponentsExamine* examine,
                                BuildManager* catalogue, const std::vector<std::string>& hiddenProductIds)
{
    JobPageCopies copies;
    BackendProtocol scratch;
    scratch.reset();
    scratch.sendComponents(components, hiddenProductIds);
    copies.components = scratch.copyOfRoot();
    scratch.reset();
    scratch.sendComponentParams(params);
    copies.settings = scratch.copyOfRoot();
    if (examine) {
        scratch.reset();
        scratch.sendPreExamine(examine->preResults);
        copies.preExamine = scratch.copyOfRoot();
    }
    copies.changedReleases = BackendProtocol::releasesBeingChanged(components, catalogue);
    return copies;
}
