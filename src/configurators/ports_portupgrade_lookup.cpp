#include "configurators/bsd_ports_configurator.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/string_pool.h"
#include "resolver/repository.h"
#include "system/popen_reader.h"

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

std::vector<std::string> BSDPortsConfigurator::pkgSites() const
{
    try {
        return getCommandOutput("exec ruby -e 'require \"pkgtools\"; init_pkgtools_global; load_config(); "
                                "$pkg_sites.map { |i| print i; print \"\\n\"}'",
                                "");
    } catch (const error&) {
        LogRecord(2) << "Can't read binary package sources from pkgtools.conf" << std::endl;
        return std::vector<std::string>();
    }
}
