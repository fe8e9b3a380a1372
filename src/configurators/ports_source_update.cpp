#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "sources/source_manager.h"
#include "system/file_fetcher.h"

void BSDPortsConfigurator::reconfigureSources()
{
    restore_make_conf();
    prepareMakeConf();
    preparePkgtoolsConf();

    // An archive fetched earlier in the run is not fetched again, but every
    // archive is extracted anew: the add-ons may have changed the tree's ports.
    for (const std::string& location : source_manager->getPortsArchives()) {
        std::map<std::string, std::string>::const_iterator known = downloaded_archives.find(location);
        std::string local = known != downloaded_archives.end() ? known->second : std::string();
        if (local.empty()) {
            local = fetcher.getFile(location, "");
            downloaded_archives[location] = local;
        }
        extracted_product.push_back(std::string());
        try {
            extractPortsTarball(local, extracted_product.back());
        } catch (error& e) {
            e.nextPart(errkind::system) << Messages::getMessage("err_prodports_install");
            throw;
        }
    }
}
