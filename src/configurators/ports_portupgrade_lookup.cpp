#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/string_pool.h"
#include "resolver/repository.h"

std::string BSDPortsConfigurator::portupgradeOrigin() const
{
    if (fileops::exists(portsdir + "/ports-mgmt/portupgrade"))
        return "ports-mgmt/portupgrade";
    if (fileops::exists(portsdir + "/sysutils/portupgrade"))
        return "sysutils/portupgrade";
    throw error(errkind::system) << Messages::getMessage("err_pupgr_no_port");
}

bool BSDPortsConfigurator::portupgradeInstalled()
{
    return repository->findInstalled(StringPool::intern("portupgrade")) != nullptr ||
           repository->findInstalled(StringPool::intern("portupgrade-devel")) != nullptr;
}
