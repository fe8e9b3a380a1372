#include "run/run_objects.h"

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/release.h"

void CatalogueDeleter::operator()(BuildManager* catalogue) const
{
    for (const boost::shared_ptr<Release>& release : catalogue->_releases)
        for (const boost::shared_ptr<Build>& build : release->_builds)
            build->_parent.reset();
    for (const boost::shared_ptr<Addon>& addon : catalogue->_addons)
        for (const boost::shared_ptr<Build>& build : addon->_builds)
            build->_parent.reset();
    delete catalogue;
}
