#include "catalogue/build_manager.h"

#include <algorithm>

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "packages/version.h"

namespace {

bool ofProduct(const boost::shared_ptr<Release>& release, const std::string& productId)
{
    return release->_product->_id == productId;
}

} // namespace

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

void BuildManager::checkFitness(Repository& installed, const Opsys& system)
{
    for (const boost::shared_ptr<Release>& release : _releases)
        release->checkFitness(installed, system);
}

std::string BuildManager::getLatestReleaseId(const std::string& productId) const
{
    Version best("0");
    std::string id;
    for (const boost::shared_ptr<Release>& release : _releases) {
        if (ofProduct(release, productId) && release->_version > best) {
            best = release->_version;
            id = release->_id;
        }
    }
    return id;
}

std::string BuildManager::getInstalledReleaseId(const std::string& productId) const
{
    for (const boost::shared_ptr<Release>& release : _releases)
        if (ofProduct(release, productId) && release->isCurrentlyInstalled())
            return release->_id;
    return std::string();
}

std::string BuildManager::getInstalledProductVersion(const std::string& productId) const
{
    for (const boost::shared_ptr<Release>& release : _releases)
        if (ofProduct(release, productId) && release->isFit() && !release->_installed_version.empty())
            return release->_installed_version;
    return std::string();
}

std::string BuildManager::getInstalledReleaseVersion(const std::string& productId) const
{
    const boost::shared_ptr<Release> release = findRelease(getInstalledReleaseId(productId));
    return release ? release->_version.version.str() : std::string();
}

boost::shared_ptr<Product> BuildManager::getProduct(const std::string& productId) const
{
    for (const boost::shared_ptr<Release>& release : _releases)
        if (ofProduct(release, productId))
            return release->_product;
    return boost::shared_ptr<Product>();
}

boost::shared_ptr<Release> BuildManager::findRelease(const std::string& releaseId) const
{
    for (const boost::shared_ptr<Release>& release : _releases)
        if (release->_id == releaseId)
            return release;
    return boost::shared_ptr<Release>();
}

void BuildManager::unselectProduct(const std::string& productId)
{
    for (const boost::shared_ptr<Release>& release : _releases)
        if (ofProduct(release, productId))
            release->_selected = false;
}

void BuildManager::unselectAll()
{
    for (const boost::shared_ptr<Release>& release : _releases)
        release->_selected = false;
}

bool BuildManager::isProductSelected(const std::string& productId) const
{
    for (const boost::shared_ptr<Release>& release : _releases)
        if (ofProduct(release, productId) && release->_selected)
            return true;
    return false;
}

std::vector<std::string> BuildManager::getSelectedReleaseIds() const
{
    std::vector<std::string> ids;
    for (const boost::shared_ptr<Release>& release : _releases)
        if (release->_selected)
            ids.push_back(release->_id);
    return ids;
}

void BuildManager::removeRelease(const boost::weak_ptr<Release>& release)
{
    const boost::shared_ptr<Release> victim(release);
    const releases_t::iterator found = std::find(_releases.begin(), _releases.end(), victim);
    if (found != _releases.end())
        _releases.erase(found);
}
