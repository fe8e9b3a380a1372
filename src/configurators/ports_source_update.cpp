#include "configurators/bsd_ports_configurator.h"

#include "sources/source_manager.h"

void BSDPortsConfigurator::reconfigureSources()
{
    restore_make_conf();
    prepareMakeConf();
    preparePkgtoolsConf();

    // An archive fetched earlier in the run is not fetched again, but every
    // archive is extracted anew: the add-ons may have changed the tree's ports.
    for (const std::string& location : source_manager->getPortsArchives())
        deployProductArchive(location, false);
}
