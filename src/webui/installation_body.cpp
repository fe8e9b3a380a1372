#include "webui/installation_body.h"

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "components/component_manager.h"
#include "installers/installer.h"
#include "microupdates/micro_update_manager.h"
#include "run/installation_steps.h"

namespace {

void installOrPatch(const WebInstallationLinks& links)
{
    if (!resolveRunPackages(links.installer, links.microUpdates)) {
        if (!links.microUpdates.installPatches(&links.installer, &links.repository))
            throw error(error::e_user, error::r_none, error::s_stable, error::su_none).mark(error::mark_console)
                << Messages::getMessage("components_allready_installed");
        LogRecord(3) << "DEBUG:  InstallationThread: do_job() exit after install patches.\n";
        return;
    }
    links.installer.checkPackageSet(links.holdPackages);
    const std::vector<std::string> added = links.components.needAlso(links.installer.getInstallList());
    if (!added.empty()) {
        LogRecord record(0);
        record << Messages::getMessage("added_comps_by_deps");
        for (const std::string& name : added)
            record << " '" << name << "'";
        record << "\n";
    }
    installResolvedRun(links.installer, links.microUpdates, links.catalogue, links.repository, false);
}

} // namespace

void runWebInstallation(const WebInstallationLinks& links)
{
    try {
        installOrPatch(links);
    } catch (...) {
        // The session goes on: its pages name what the job left in the record.
        std::string why;
        if (!runrecord::refreshFound(why))
            LogRecord(1) << "WARNING: Unable to read " << runrecord::path() << ": " << why << std::endl;
        throw;
    }
}
