#include "installers/installer.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "progress/progress.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "system/opsys.h"

namespace {

// The start package of a resolution: a placeholder that is never installed.
bool isStartPlaceholder(const Package* package)
{
    return package->getType() == 'd' && package->getRequire(0) != nullptr;
}

bool hasUninstalled(const cpkgs_t& list)
{
    return std::any_of(list.begin(), list.end(), [](const Package* p) { return p->getType() != 's'; });
}

bool contains(const cpkgs_t& list, const Package* package)
{
    return std::find(list.begin(), list.end(), package) != list.end();
}

// The other build of the same name and version (another architecture), which
// must go into the same group.
Package* twinOf(Package* package, const cpkgs_t& toInstall)
{
    for (Package* other : toInstall) {
        if (other != package && std::strcmp(other->getName(), package->getName()) == 0 &&
            other->getVersion() == package->getVersion())
            return other->getType() != 's' ? other : nullptr;
    }
    return nullptr;
}

// Resolves what `package` (and its twin) need into `necessary`, starting again
// while the resolver black-lists and asks for a new start.
void resolveNeeds(PkgManager& manager, cpkgs_t& necessary, Package* package, Package* twin)
{
    // Enough for any real black-listing chain; more means the resolver goes round in circles.
    const int attemptLimit = 100;
    for (int attempt = 0;; ++attempt) {
        necessary.clear();
        manager.clearResolved();
        try {
            manager.findRequiredFor(package);
            if (twin)
                manager.findRequiredFor(twin);
            return;
        } catch (PkgManager::unhappy&) {
            if (attempt >= attemptLimit - 1)
                throw error(error::e_dependencies, error::r_none, error::s_stable, error::su_need)
                    << Messages::getMessage("err_prep_group");
            LogRecord(3) << "In prepareInstallGroup: resolver failed, will try again now" << std::endl;
        }
    }
}

} // namespace

void Installer::installPackages(cpkgs_t& list, bool skipBuildPackages)
{
    LogRecord(2) << "Create tiny repository only with resolved list and system packages" << std::endl;
    // A copy shares the package objects with the run's repository, so the
    // tiny one owns nothing of its own; it keeps the installed packages and
    // takes the install list on top, each package under its own source.
    Repository tiny(*repository);
    tiny.keepInstalledOnly();
    for (Package* package : installList) {
        if (!isStartPlaceholder(package))
            tiny.addPackage(package, package->getSource());
    }
    tiny.resolveRequires();
    {
        LogRecord record(3);
        record << "Installer::installPackages: tiny repository following: \n"
               << "Number of packages: " << tiny.getPackages().size() << "\n";
        for (const Package* package : tiny.getPackages())
            record << "  " << static_cast<char>(package->getType()) << " " << *package << "\n";
    }

    LogRecord(3) << "installPackages: find non-system package to installation\n";
    cpkgs_t toInstall;
    for (Package* package : list) {
        if (package->getType() == 's' || isStartPlaceholder(package))
            continue;
        if (skipBuildPackages && package->getType() == 'b')
            continue;
        toInstall.push_back(package);
        LogRecord(3) << "  add to installList " << *package << std::endl;
    }

    Progress().stage(4, static_cast<uint32_t>(toInstall.size()));
    cpkgs_t group;
    while (hasUninstalled(toInstall)) {
        cancellation::checkPoint();
        prepareInstallStep(group, toInstall, tiny);
        try {
            installGroup(group);
        } catch (error&) {
            if (ProductsProgress* progress = ProductsProgress::instance()) {
                for (const Package* package : group)
                    progress->set_progress(3, package->getName());
            }
            throw;
        }
        if (ProductsProgress* progress = ProductsProgress::instance()) {
            for (const Package* package : group)
                progress->set_progress(3, package->getName());
        }
        updateSystemRepository(group);
    }
}

void Installer::prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& toInstall, Repository& repository)
{
    installGroup.clear();
    cpkgs_t::const_iterator first =
        std::find_if(toInstall.begin(), toInstall.end(), [](const Package* p) { return p->getType() != 's'; });
    if (first == toInstall.end())
        throw error(errkind::internal) << "prepareInstallStep: nothing left to install";
    installGroup.push_back(*first);
    LogRecord(3) << "DEBUG: prepareInstallStep: add init package " << (*first)->getFileName() << std::endl;

    PkgManager::Settings settings;
    settings.mode = 1;
    settings.upgradeSystemPackages = Options::instance().upgradeSystemPackages;
    settings.forceRemovePackagesTree = Options::instance().forceRemovePackagesTree;
    const std::string arch = Opsys().arch();

    bool stepReady = false;
    for (;;) {
        bool groupReady = false;
        for (std::size_t position = 0; position < installGroup.size(); ++position) {
            Package* currPackage = installGroup[position];
            Package* currPackage2 = twinOf(currPackage, toInstall);
            LogRecord(3) << "DEBUG: prepareInstallStep: currPackage is " << currPackage->getFileName() << std::endl;
            if (currPackage2)
                LogRecord(3) << "DEBUG: prepareInstallStep: currPackage2 is " << currPackage2->getFileName()
                             << std::endl;

            cpkgs_t necessary;
            PkgManager manager(&repository, &necessary, settings);
            manager.osArch = arch;
            manager.directLevel = 5;
            manager.addRequested(toInstall);
            resolveNeeds(manager, necessary, currPackage, currPackage2);

            {
                LogRecord record(3);
                record << "DEBUG: prepareInstallStep: resolve results for package(s):" << std::endl;
                for (const Package* package : necessary)
                    record << "DEBUG: (" << static_cast<char>(package->getType()) << ") " << package->getFileName() << std::endl;
                record << "DEBUG: ----  end of resolving results ---- \n";
            }

            const bool nonSystemFound =
                std::any_of(necessary.begin(), necessary.end(), [&](const Package* p) {
                    return p != currPackage && p != currPackage2 && p->getType() != 's';
                });
            if (nonSystemFound) {
                LogRecord(3) << "DEBUG: prepareInstallStep: nonsystem_found = true;  (type != SYSTEM) \n";
                LogRecord(3) << "DEBUG: prepareInstallStep: there is non-system packages in necessaryList,"
                             << " add all non-system packages to installGroup" << std::endl;
                for (Package* package : necessary) {
                    if (package->getType() == 's')
                        continue;
                    if (contains(installGroup, package)) {
                        LogRecord(3) << "DEBUG: prepareInstallStep: " << *package << " is already in installGroup.\n";
                    } else {
                        installGroup.push_back(package);
                        LogRecord(3) << "DEBUG: prepareInstallStep: add " << package->getFileName()
                                     << " to installGroup" << std::endl;
                    }
                }
            } else {
                LogRecord(3) << "DEBUG: prepareInstallStep: there is no non-system packages in necessaryList,"
                             << " push only currPackage in installGroup, set groupReady flag" << std::endl;
                installGroup.assign(1, currPackage);
                if (currPackage2) {
                    installGroup.push_back(currPackage2);
                    LogRecord(3) << "DEBUG: prepareInstallStep: add currPackage2 " << *currPackage2
                                 << " to installGroup\n";
                }
                LogRecord(3) << "DEBUG: prepareInstallStep: groupReady = true; ( installGroup.push_back(currPackage2) ) \n";
                groupReady = true;
            }
        }

        if (groupReady)
            return;
        if (stepReady) {
            LogRecord(3) << "DEBUG: prepareInstallStep: stepReady, set groupReady too" << std::endl;
            return;
        }
        LogRecord(3) << "DEBUG: prepareInstallStep: !groupReady && !stepready: "
                     << "remove all except last from installGroup, set stepReady flag" << std::endl;
        Package* last = installGroup.back();
        installGroup.assign(1, last);
        LogRecord(3) << "DEBUG: prepareInstallStep: now in installGroup only " << last->getFileName() << std::endl;
        stepReady = true;
    }
}

void Installer::updateSystemRepository(const cpkgs_t& group)
{
    LogRecord(3) << "DEBUG: Installer::updateSystemRepository() entry:" << std::endl;
    for (Package* p : group) {
        // A copy: setting types does not change the index, but the loop must
        // not depend on that.
        const cpkgs_t obsoleted = repository->getObsoletedBy(p);
        for (Package* q : obsoleted) {
            if (q->getType() != 's')
                continue;
            LogRecord(3) << "DEBUG: The package " << *q
                         << " was removed from the system because it was replaced (obsoleted) with package " << *p
                         << std::endl;
            q->setType('z');
        }
    }
    for (Package* p : group) {
        const cpkgs_t sameName = repository->findByName(p->getName());
        for (Package* q : sameName) {
            if (q->getType() != 's' || !(q->getVersion() < p->getVersion()))
                continue;
            LogRecord(3) << "DEBUG: The package " << *q
                         << " was removed from the system because it was replaced with the newer package " << *p
                         << std::endl;
            q->setType('z');
        }
    }
    for (Package* p : group) {
        p->setType('s');
        LogRecord(3) << "DEBUG: The package " << *p << " is now installed in the system" << std::endl;
    }
    repository->removeDeletedPackages();
}
