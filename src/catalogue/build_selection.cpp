#include "catalogue/build_selection.h"

#include "catalogue/build.h"
#include "catalogue/build_list.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "system/opsys.h"

boost::shared_ptr<Build> BuildList::getBestBuild(const Opsys& system) const
{
    LogRecord(3) << "DEBUG: BuildList::getBestBuild for " << system << "\n";
    boost::shared_ptr<Build> chosen;
    for (const boost::shared_ptr<Build>& build : builds_) {
        if (!build->matchesOs(system)) {
            LogRecord(3) << "DEBUG: " << *build << " is not compatible\n";
            continue;
        }
        // A later build replaces the first fitting one only when it is made for
        // exactly this version and environment.
        if (!chosen || (build->_os_version == system.version() && build->_environment == system.environment()))
            chosen = build;
    }
    return chosen;
}

boost::shared_ptr<Build> SelectBestBuild(const Release& release, const Opsys& system)
{
    LogRecord(3) << "Select best build of " << release._id << " for current OS" << std::endl;
    boost::shared_ptr<Build> build = release._builds.getBestBuild(system);
    if (build)
        LogRecord(2) << "The SelectBestBuild function has selected the build " << build->_config
                     << " for installation." << std::endl;
    return build;
}

bool Release::hasBuildForCurrentOs(const Opsys& system) const
{
    boost::shared_ptr<Build> build = SelectBestBuild(*this, system);
    return build && !build->_deprecated;
}
