#include "components/qm_component.h"

#include <algorithm>
#include <ostream>

#include "catalogue/build.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "components/component_environment.h"
#include "components/components_changeset.h"
#include "components/qm_radio_group.h"
#include "system/opsys.h"

namespace {

bool names(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

QmComponent::QmComponent(const boost::shared_ptr<Build>& build, const std::string& name,
                         const std::string& description, const std::string& environment,
                         const std::vector<KeyPackageSection>& keyPackages)
    : Component(name, description, environment, keyPackages), installMode(NOT_CHECKED), request(REQ_LEAVE),
      required(false), microUpdateAvailable(false), installedTime(0), availableTime(0), build(build),
      radioGroup(nullptr)
{
    if (!build)
        throw internalError("QmComponent", __LINE__);
}

QmComponent::~QmComponent() = default;

bool QmComponent::isEnvironmentCompatible() const
{
    return environmentAllows(Opsys().environment(), environment);
}

char QmComponent::getMark() const
{
    if (request == REQ_REMOVE)
        return 'X';
    int mode = getInstallMode();
    if (mode == INSTALLED)
        return '=';
    if (mode == NOT_AVAILABLE)
        return '!';
    if (request == REQ_INSTALL)
        return '*';
    return ' ';
}

std::string QmComponent::getDescription() const
{
    return description;
}

std::string QmComponent::getProductId() const
{
    if (!build || !build->_parent || !build->_parent->_product)
        return std::string();
    return build->_parent->_product->_id;
}

int QmComponent::getInstallMode() const
{
    if (installMode == NOT_CHECKED)
        throw internalError("QmComponent", __LINE__);
    if (installMode == INSTALLED && microUpdateAvailable)
        return OLDER_INSTALLED;
    return installMode;
}

bool QmComponent::isInstalled() const
{
    int mode = getInstallMode();
    return mode == OLDER_INSTALLED || mode == INSTALLED;
}

bool QmComponent::willBeInstalledNew() const
{
    // The mode first: before the check this is an internal error whatever the request.
    int mode = getInstallMode();
    return request == REQ_INSTALL && (mode == NOT_INSTALLED || mode == OLDER_INSTALLED);
}

bool QmComponent::willBeInstalledOlder() const
{
    return getInstallMode() == OLDER_INSTALLED && request != REQ_INSTALL && request != REQ_REMOVE;
}

bool QmComponent::willBeInstalled() const
{
    return (isInstalled() && request != REQ_REMOVE) || willBeInstalledNew();
}

bool QmComponent::willBeRemoved() const
{
    return request == REQ_REMOVE && isInstalled();
}

bool QmComponent::willBeNotInstalled() const
{
    if (isInstalled() || request == REQ_INSTALL)
        return willBeRemoved();
    return true;
}

std::string QmComponent::getFullName() const
{
    std::string product = getProductId();
    return product.empty() ? name : product + "/" + name;
}

std::string QmComponent::getStatusName() const
{
    switch (getInstallMode()) {
    case NOT_INSTALLED: return "install";
    case OLDER_INSTALLED: return "upgrade";
    case INSTALLED: return "up2date";
    case NOT_AVAILABLE: return "error";
    default: throw internalError("QmComponent", __LINE__);
    }
}

const std::string& QmComponent::getInstalledVersion() const
{
    if (installMode == NOT_CHECKED)
        throw internalError("QmComponent", __LINE__);
    return installedVersion;
}

bool QmComponent::requires(const QmComponent& other, const ComponentsChangeset* changeset) const
{
    if (getProductId() != other.getProductId())
        return false;
    const ComponentsChangeset& requests = ComponentsChangeset::givenOrEmpty(changeset);
    if (names(requiredNames, other.name) && requests.willBeNotInstalled(other))
        return true;
    if (names(other.hardwiredWith, name) && requests.willBeInstalledOlder(other))
        return true;
    // A requirement on a whole radio group that would be left without a choice.
    const QmRadioGroup* group = other.radioGroup;
    if (!group || !names(requiredNames, group->getId()) || group->hasSelection(changeset))
        return false;
    if (other.willBeInstalled() && requests.getRequest(other) == REQ_REMOVE)
        return true;
    return group->getDefaultChoice()->name == other.name;
}

bool QmComponent::requiresCurrent(const QmComponent& other, const ComponentsChangeset* changeset) const
{
    if (getProductId() != other.getProductId())
        return false;
    return names(other.hardwiredWith, name) && ComponentsChangeset::givenOrEmpty(changeset).willBeInstalledOlder(other);
}

void QmComponent::checkInstall() const
{
    if (getInstallMode() == NOT_AVAILABLE)
        throw error(errkind::repository) << formatMessage("err_comp_notavail", getFullName());
}

void QmComponent::checkRemove() const
{
    if (getInstallMode() == NOT_AVAILABLE)
        throw error(errkind::repository) << formatMessage("err_comp_notavail", getFullName());
    if (required && isInstalled() && request != REQ_REMOVE)
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none)
            << formatMessage("err_comprem_required", getFullName());
}

void QmComponent::checkLeave() const
{
    if (required && !isInstalled() && request == REQ_INSTALL)
        throw error(error::e_user, error::r_none, error::s_stable, error::su_none)
            << formatMessage("err_comp_required", getFullName());
}

void QmComponent::setInstall()
{
    checkInstall();
    request = REQ_INSTALL;
}

void QmComponent::setRemove()
{
    checkRemove();
    request = REQ_REMOVE;
}

void QmComponent::setLeave()
{
    checkLeave();
    request = REQ_LEAVE;
}

void QmComponent::setInstallRequired()
{
    request = REQ_INSTALL;
    required = true;
}

void QmComponent::setMicroUpdateAvailable()
{
    LogRecord(3) << "DEBUG: QmComponent::setMicroUpdateAvailable: " << name << " have microupdate" << std::endl;
    microUpdateAvailable = true;
    if (build && build->_parent)
        build->_parent->markMicroUpdateAvailable();
}
