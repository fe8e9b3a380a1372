// Placeholder definitions until the release state lands.
#include "catalogue/release.h"

#include "common/error.h"

void Release::checkFitness(Repository&, const Opsys&) { throw internalError(__FILE__, __LINE__); }
std::string Release::calculate_current_release(Repository&, const Opsys&) const
{
    throw internalError(__FILE__, __LINE__);
}
bool Release::isFit() const { throw internalError(__FILE__, __LINE__); }
bool Release::isCurrentlyInstalled() const { throw internalError(__FILE__, __LINE__); }
std::int32_t Release::getUpdateMode() const { throw internalError(__FILE__, __LINE__); }
std::string Release::getActionName() const { throw internalError(__FILE__, __LINE__); }
std::string Release::getReportActionName() const { throw internalError(__FILE__, __LINE__); }
std::int32_t Release::getUpdateAvailability() const { throw internalError(__FILE__, __LINE__); }
bool Release::isVisible(std::int32_t) const { throw internalError(__FILE__, __LINE__); }
std::string Release::getBranchText() const { throw internalError(__FILE__, __LINE__); }
std::string Release::getCaution() const { throw internalError(__FILE__, __LINE__); }
std::string Release::getDetailsUrl() const { throw internalError(__FILE__, __LINE__); }
void Release::addNotInstalledComponent(const std::string&) { throw internalError(__FILE__, __LINE__); }
void Release::markMicroUpdateAvailable() { throw internalError(__FILE__, __LINE__); }
void Release::markComponentUpgradeAvailable() { throw internalError(__FILE__, __LINE__); }
bool Release::hasBuildForCurrentOs(const Opsys&) const { throw internalError(__FILE__, __LINE__); }
bool Release::isIncompatibleWith(const Release&) const { throw internalError(__FILE__, __LINE__); }
