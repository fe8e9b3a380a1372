#include "installers/resolution.h"

#include "common/options.h"

PkgManager::Settings resolverSettings()
{
    PkgManager::Settings settings;
    settings.mode = 1;
    settings.upgradeSystemPackages = Options::instance().upgradeSystemPackages;
    settings.forceRemovePackagesTree = Options::instance().forceRemovePackagesTree;
    return settings;
}

std::int64_t downloadKiB(const PkgManager& manager)
{
    PkgManager::Statistics statistics;
    manager.getStatistics(statistics);
    return statistics.product.size / 1024 + statistics.vendor.size / 1024;
}
