#include "catalogue/release.h"

#include <algorithm>

#include "catalogue/build.h"
#include "catalogue/catalogue_hooks.h"
#include "catalogue/product.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/string_pool.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "system/opsys.h"

namespace {

// Systems whose products are installed without key packages.
bool hasStandardProducts(const std::string& systemName)
{
    return systemName == "MacOS" || systemName == "FreeBSD" || systemName == "Windows-server";
}

} // namespace

std::string Release::calculate_current_release(Repository& installed, const Opsys& system) const
{
    // A product made from a lone build descriptor may have no groups at all; it
    // then counts as not installed by key packages.
    for (const std::vector<std::string>& group : _product->_keypackages) {
        for (const std::string& name : group) {
            Package* package = installed.findInstalled(StringPool::intern(name.c_str()));
            if (package)
                return package->getVersion().getVersionString();
        }
    }
    if (hasStandardProducts(system.name()))
        return cataloguehooks::stdProductVersion()(_product->_id, system.name());
    return std::string();
}

void Release::checkFitness(Repository& installed, const Opsys& system)
{
    std::string found = calculate_current_release(installed, system);
    _installed_version = found;
    if (!_installed_version.empty()) {
        const Version current(_installed_version);
        if (_version < current) {
            LogRecord(3) << "Release " << _id << " too old: " << _installed_version << " is installed." << std::endl;
            _state = 1;
            return;
        }
        if (current < _upgrade_allowed_from) {
            LogRecord(2) << "Release " << _id << " not fit because too new: "
                         << "upgrade are allowed only begins from " << _upgrade_allowed_from << " version"
                         << std::endl;
            _state = 1;
            return;
        }
    }

    // Deprecated builds count: a release that fits must keep a selectable build.
    bool anyBuild = false;
    for (const boost::shared_ptr<Build>& build : _builds) {
        if (build->matchesOs(system)) {
            anyBuild = true;
            break;
        }
    }
    if (!anyBuild) {
        LogRecord(2) << "Release " << _id << " contains no any build for this OS" << std::endl;
        _state = 1;
        return;
    }

    LogRecord(2) << "Release " << _id << " is actual" << std::endl;
    _state = 2;
    if (_installed_version.empty()) {
        _update_mode = 1;
        LogRecord(2) << "Release " << _id << " no previously installed" << std::endl;
    } else if (Version(_installed_version) == _version) {
        _update_mode = 4;
        LogRecord(2) << "Release " << _id << " is currently installed" << std::endl;
    } else {
        _update_mode = 2;
    }
}

namespace {

void requireChecked(const Release& release)
{
    if (release._state == 0)
        throw error(errkind::internal) << "release " << release._name << " installation state not checked yet";
}

} // namespace

bool Release::isFit() const
{
    requireChecked(*this);
    return _state == 2;
}

bool Release::isCurrentlyInstalled() const
{
    requireChecked(*this);
    return !_installed_version.empty() && Version(_installed_version) == _version;
}

std::int32_t Release::getUpdateMode() const
{
    if (!isFit())
        throw internalError("Release", __LINE__);
    return _update_mode;
}

std::int32_t Release::getUpdateAvailability() const
{
    if (_component_upgrades_available)
        return 2;
    return _micro_updates_available ? 1 : 0;
}

void Release::addNotInstalledComponent(const std::string& name)
{
    // A tree loaded again (the web session does) checks the same components again.
    if (isCurrentlyInstalled() && std::find(_not_installed_components.begin(), _not_installed_components.end(),
                                            name) == _not_installed_components.end())
        _not_installed_components.push_back(name);
}

void Release::markMicroUpdateAvailable()
{
    if (isCurrentlyInstalled() && _update_mode == 4)
        _micro_updates_available = true;
}

void Release::markComponentUpgradeAvailable()
{
    if (isCurrentlyInstalled() && _update_mode == 4)
        _component_upgrades_available = true;
}

bool Release::isIncompatibleWith(const Release& other) const
{
    for (const std::string& id : _product->_incompatible_with) {
        if (id == other._product->_id)
            return true;
    }
    return false;
}
