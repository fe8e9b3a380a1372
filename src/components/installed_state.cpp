#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "common/string_pool.h"
#include "components/include_from_lazy_addon.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "packages/version.h"
#include "resolver/repository.h"

namespace {

std::string lastPart(const std::string& name)
{
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

Package* findInstalledByName(Repository& repository, const std::string& name)
{
    return repository.findInstalled(StringPool::intern(lastPart(name).c_str()));
}

// Stores the version text of `version` when `text` is empty or denotes an
// older version; never lowers it.
void raise(std::string& text, const Version& version)
{
    if (text.empty() || version > Version(text))
        text = version.toString();
}

std::int64_t buildTime(const Package& package)
{
    return static_cast<std::int64_t>(package.getBuildTime());
}

} // namespace

Package* QmComponent::findLatestLazy(Repository& repository, const std::string& name) const
{
    const IncludeFromLazyAddon filter(lazyAddonBuild.lock());
    return repository.findBest(name, filter);
}

Package* QmComponent::findAvailablePackage(const std::string& name, Repository& repository,
                                           SystemPackageLookup* configurator, bool useLazyFilter) const
{
    const std::string base = lastPart(name);
    Package* candidates[3] = {nullptr, nullptr, nullptr};
    for (Package* package : packages) {
        if (package && package->getName() == base) {
            candidates[0] = package;
            break;
        }
    }
    candidates[1] = useLazyFilter ? findLatestLazy(repository, base) : repository.findNewest(base);
    if (configurator)
        candidates[2] = configurator->findSystemPackage(name);

    // The earlier candidate wins among equal versions.
    Package* best = nullptr;
    for (Package* candidate : candidates) {
        if (candidate && (!best || candidate->getVersion() > best->getVersion()))
            best = candidate;
    }
    return best;
}

void QmComponent::checkInstalled(Repository& repository, SystemPackageLookup* configurator)
{
    LogRecord(3) << "Check installation state for component " + getFullName() + ":" << std::endl;
    if (installMode == NOT_AVAILABLE)
        return;

    installedTime = 0;
    availableTime = 0;
    bool installedLatest = false;
    bool available = false;
    bool compAny = false;
    std::int64_t instTime = 0;
    std::int64_t avblTime = 0;
    // A FreeBSD port named without a category counts only by being installed.
    const bool portsByPresence = configurator && build->_os_vendor == "FreeBSD";

    for (const KeyPackageSection& section : keyPackages) {
        if (installedLatest)
            break;
        installedLatest = true;
        LogRecord(3) << "test negative keypackages set: " << section.negative << std::endl;
        bool ok = true;
        for (const std::string& negative : section.negative) {
            if (Package* installed = findInstalledByName(repository, negative)) {
                LogRecord(3) << "In system installed " << *installed << std::endl;
                installedLatest = false;
                ok = false;
                break;
            }
            LogRecord(3) << "Package " + lastPart(negative) + " is not installed" << std::endl;
        }

        LogRecord(3) << "test positive keypackages set: " << section.positive << std::endl;
        bool avail = true;
        bool finished = true;
        for (const std::string& positive : section.positive) {
            if (!ok && !avail) {
                finished = false;
                break;
            }
            Package* installed = findInstalledByName(repository, positive);
            if (!installed) {
                LogRecord(3) << "Package " + lastPart(positive) + " is not installed" << std::endl;
                installedLatest = false;
                ok = false;
            } else {
                LogRecord(3) << "In system installed " << *installed << std::endl;
            }
            if (portsByPresence && positive.find('/') == std::string::npos)
                continue;

            Package* obtainable = findAvailablePackage(positive, repository, configurator, true);
            if (obtainable)
                LogRecord(3) << "Following package is available: " << *obtainable << std::endl;
            else
                LogRecord(3) << "New version of package " + positive + " is not available." << std::endl;
            if (installed)
                instTime = std::max(instTime, buildTime(*installed));
            if (obtainable)
                avblTime = std::max(avblTime, buildTime(*obtainable));
            if (installed)
                raise(installedVersion, installed->getVersion());
            if (!obtainable && !installed)
                avail = false;
            if (obtainable) {
                raise(availableVersion, obtainable->getVersion());
                if (installed && installed->getVersion() < obtainable->getVersion())
                    installedLatest = false;
            }
        }
        if (!finished)
            continue;
        if (ok)
            compAny = true;
        if (avail)
            available = true;
    }

    LogRecord(3) << "by keypackages:" << " available=" << int(available) << ", installed_latest=" << int(installedLatest)
                 << ", comp_any=" << int(compAny) << ", avbl_time=" << avblTime
                 << ", inst_ver=" + installedVersion << ", avail_ver=" + availableVersion << std::endl;

    if (keyPackages.empty() || (available && installedLatest)) {
        LogRecord(3) << "Iterate for build packages..." << std::endl;
        installedLatest = true;
        if (!packages.empty())
            available = true;
        for (Package* package : packages) {
            raise(availableVersion, package->getVersion());
            Package* installed = findInstalledByName(repository, package->getName());
            if (!installed) {
                LogRecord(3) << "Package " << package->getName() << " is not installed" << std::endl;
                installedLatest = false;
                continue;
            }
            raise(installedVersion, installed->getVersion());
            instTime = std::max(instTime, buildTime(*installed));
            compAny = true;
            LogRecord(3) << "Compare system " << *installed << "\n    with build " << *package << std::endl;
            if (installed->getVersion() < package->getVersion())
                installedLatest = false;
            LogRecord(3) << "  currently installed_latest=" << (installedLatest ? "true" : "false") << std::endl;
        }
    }
    for (Package* package : packages)
        avblTime = std::max(avblTime, buildTime(*package));

    LogRecord(3) << "QmComponent: after build packages: inst_time=" << instTime << ", avbl_time=" << avblTime
                 << ", inst_ver=" + installedVersion << ", avail_ver=" + availableVersion << std::endl;
    LogRecord(3) << "finally check installed: installed_latest=" << int(installedLatest)
                 << ", available=" << int(available) << ", comp_any=" << int(compAny) << std::endl;

    int mode;
    if (installedLatest)
        mode = INSTALLED;
    else if (compAny)
        mode = OLDER_INSTALLED;
    else if (available)
        mode = NOT_INSTALLED;
    else
        mode = NOT_AVAILABLE;
    if (mode != NOT_AVAILABLE)
        availableTime = avblTime;
    if (mode == INSTALLED || mode == OLDER_INSTALLED)
        installedTime = instTime;

    // A failure of the catalogue leaves the install mode as it was.
    const int previous = installMode;
    installMode = mode;
    try {
        LogRecord(3) << "Component " + getFullName() + ": mode=" << installMode << std::endl;
        LogRecord(1) << "Component " + getFullName() + ": mode " + getStatusName() + ", " + " installed="
                     << installedTime << ", " << " available=" << availableTime << std::endl;
        Release* release = build->_parent.get();
        if (release && mode == OLDER_INSTALLED)
            release->markComponentUpgradeAvailable();
        else if (release && mode == NOT_INSTALLED)
            release->addNotInstalledComponent(name);
    } catch (...) {
        installMode = previous;
        throw;
    }
}
