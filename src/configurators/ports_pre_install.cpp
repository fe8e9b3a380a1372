#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/log.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "packages/package.h"

void BSDPortsConfigurator::doPreInstall()
{
    if (!component_manager)
        throw internalError(__FILE__, __LINE__);
    const QmComponent* base = component_manager->getBaseComponent("");
    // Checked before anything is cleaned: without a main port there is
    // nothing to prepare for.
    if (base->packages.empty())
        throw error() << "Main component is empty!";
    const Package* first = base->packages.front();
    if (!first)
        throw internalError(__FILE__, __LINE__);

    cleanWorkDirs();
    const std::string mainPort = first->getFileName();
    LogRecord(0) << "Removing conflicting packages..." << std::endl;
    runMakeTarget(mainPort, "all-conflicts");
    LogRecord(0) << "Update system packages (it can take a long time)..." << std::endl;
    runMakeTarget(mainPort, "product-pre-cmd");
}
