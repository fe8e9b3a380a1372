// Stand-in for the catalogue's walk and installed-version query so that the
// release filters link and run on their own; replaced by the catalogue's own
// definitions at the merge (this file is deleted then).
#include "catalogue/build_manager.h"

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"

BuildManager::~BuildManager() {}

void BuildManager::accept(Visitor& visitor)
{
    for (const boost::shared_ptr<Release>& release : _releases) {
        visitor.visitRelease(release);
        for (const boost::shared_ptr<Build>& build : release->_builds)
            visitor.visitBuild(build.get());
        visitor.leaveRelease(release);
    }
    for (const boost::shared_ptr<Addon>& addon : _addons)
        visitor.visitAddon(addon.get());
}

std::string BuildManager::getInstalledProductVersion(const std::string& productId) const
{
    for (const boost::shared_ptr<Release>& release : _releases) {
        if (release->_product->_id == productId && release->isFit() && !release->_installed_version.empty())
            return release->_installed_version;
    }
    return std::string();
}
