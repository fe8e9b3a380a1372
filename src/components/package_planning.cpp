#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/checked_pointer.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/string_pool.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/qm_radio_group.h"
#include "packages/rpm_package.h"
#include "progress/products_progress.h"
#include "resolver/repository.h"

namespace {

bool listed(const cpkgs_t& list, const char* name)
{
    for (const Package* package : list) {
        if (std::strcmp(package->getName(), name) == 0)
            return true;
    }
    return false;
}

std::string baseName(const std::string& name)
{
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Whether `installed` is at least as new as `candidate`.
bool sameOrNewer(const Package& installed, const Package& candidate)
{
    return installed.getVersion().compare(candidate.getVersion()) >= 0;
}

// Appends `package` and registers it with the release of the component's build
// for the installation progress, when there is one.
void schedule(const QmComponent& component, Package* package, cpkgs_t& install)
{
    install.push_back(package);
    ProductsProgress* progress = ProductsProgress::instance();
    const boost::shared_ptr<Release>& release = component.build->_parent;
    if (progress && release)
        progress->add_product_package(release, package->getName(), release->_name);
}

void logSummary(const char* heading, const cpkgs_t& install)
{
    std::ostringstream list;
    for (const Package* package : install)
        list << *package << ' ';
    const std::string text = install.empty() ? std::string("(empty)") : list.str();
    LogRecord(2) << heading + text << "\n ----------------" << std::endl;
}

class PackagesToInstall : public ComponentManager::Visitor {
public:
    PackagesToInstall(cpkgs_t& install, Repository* repository, SystemPackageLookup* configurator)
        : install(install), repository(repository), configurator(configurator)
    {
    }

    void visit(QmComponent& component) override
    {
        if (component.willBeInstalledNew())
            addInstallation(component);
        else if (component.willBeRemoved())
            addRemoval(component);
    }

private:
    void addInstallation(QmComponent& component)
    {
        LogRecord(3) << "Get packages for installation from selected component " + component.name << std::endl;
        ComponentManager::addComponentPackages(component, component.packages, repository.get(), install);

        if (!component.rmPackages.empty()) {
            LogRecord(3) << "Get packages for removal from selected component " + component.name +
                                " (via <rmpackages>)"
                         << std::endl;
            for (const std::string& name : component.rmPackages) {
                if (!repository->findInstalled(StringPool::intern(name.c_str())))
                    continue;
                install.push_back(repository->addRemoverFor(name));
                LogRecord(3) << "  Scheduling the following package for remove: " + name << std::endl;
            }
        }

        if (component.keyPackages.empty())
            return;
        if (!component.packages.empty() && component.isFirstPackagePkg())
            return;
        for (const std::string& entry : component.keyPackages.front().positive)
            addKeyPackage(component, entry);
    }

    void addKeyPackage(QmComponent& component, const std::string& entry)
    {
        if (listed(install, StringPool::intern(baseName(entry).c_str())))
            return;
        Package* available = component.findAvailablePackage(entry, *repository, configurator, false);
        if (!available) {
            LogRecord(1) << "Warning: key package " + entry + " is not available" << std::endl;
            return;
        }
        Package* package = repository->find(available->getName(), available->getVersion(), available->getArch());
        if (!package)
            package = available;
        Package* installed = repository->findInstalled(package->getName());
        if (installed && sameOrNewer(*installed, *package)) {
            LogRecord(2) << "  skip  keypackage '" << *package << "'"
                         << " from component " + component.name +
                                " - same or newer version of this package is already installed"
                         << " (in system " << *installed << ")" << std::endl;
            return;
        }
        LogRecord(3) << "  add package from keypackage to install list: " + package->getFileName() << std::endl;
        schedule(component, package, install);
    }

    void addRemoval(QmComponent& component)
    {
        LogRecord(3) << "Get packages for removal from selected component " + component.name << std::endl;
        if (component.radioGroup) {
            const QmComponent* choice = component.radioGroup->getCurrentChoice();
            // The new alternative's packages replace this one's through their dependencies.
            if (choice->willBeInstalledNew()) {
                LogRecord(3) << "  Skip packages of component " + component.name + " as it is part of radio group " +
                                    "and packages should be removed via package dependencies " +
                                    "(of packages from component " + choice->name + ")"
                             << std::endl;
                return;
            }
        }
        for (const Package* package : component.packages) {
            install.push_back(repository->addRemoverFor(package->getName()));
            LogRecord(3) << "  Scheduling the following package for remove: " << package->getName() << std::endl;
        }
    }

    cpkgs_t& install;
    checked_pointer<Repository> repository;
    SystemPackageLookup* configurator;
};

class BootstrapperPackagesToInstall : public ComponentManager::Visitor {
public:
    BootstrapperPackagesToInstall(cpkgs_t& install, Repository* repository)
        : install(install), repository(repository)
    {
    }

    void visit(QmComponent& component) override
    {
        if (!component.willBeInstalledNew())
            return;
        LogRecord(3) << "Get bootstrapper packages to installation from selected component " + component.name
                     << std::endl;
        ComponentManager::addComponentPackages(component, component.bootstrapperPackages, &*repository, install);
    }

private:
    cpkgs_t& install;
    checked_pointer<Repository> repository;
};

class NeedAlso : public ComponentManager::Visitor {
public:
    void visit(QmComponent& component) override
    {
        std::vector<std::string> names;
        for (const Package* package : component.packages)
            names.push_back(package->getName());
        for (const KeyPackageSection& section : component.keyPackages)
            names.insert(names.end(), section.positive.begin(), section.positive.end());
        for (const std::string& name : names) {
            if (component.request == QmComponent::REQ_INSTALL)
                selected.insert(name);
            else
                owners[name] = component.name;
        }
    }

    std::set<std::string> selected;
    // Package name to the name of the last unselected component listing it.
    std::map<std::string, std::string> owners;
};

} // namespace

void ComponentManager::getPackagesToInstall(cpkgs_t& install, Repository* repository,
                                            SystemPackageLookup* configurator)
{
    LogRecord(2) << "\nGetting packages to installation list:" << std::endl;
    {
        PackagesToInstall visitor(install, repository, configurator);
        accept(visitor);
    }

    const checked_pointer<Repository> checked(repository);
    for (Package* placeholder : packages) {
        if (placeholder->getType() != 'd')
            continue;
        const Dependency* obsolete = placeholder->getObsolete(0);
        if (!obsolete)
            continue;
        if (checked->findInstalled(StringPool::intern(obsolete->getName().c_str())))
            install.push_back(placeholder);
    }

    logSummary("Following packages will be installed: ", install);
}

void ComponentManager::getBootstrapperPackagesToInstall(cpkgs_t& install, Repository* repository)
{
    LogRecord(2) << "\nGetting bootstrapper packages to installation list:" << std::endl;
    {
        BootstrapperPackagesToInstall visitor(install, repository);
        accept(visitor);
    }
    logSummary("Following bootstrapper packages will be installed: ", install);
}

std::vector<std::string> ComponentManager::needAlso(const cpkgs_t& chosen)
{
    NeedAlso owners;
    accept(owners);

    std::set<std::string> result;
    std::vector<std::string> noted;
    for (const Package* package : chosen) {
        if (package->getType() != 'b')
            continue;
        const std::string name = package->getName();
        if (owners.selected.count(name))
            continue;
        const std::map<std::string, std::string>::const_iterator owner = owners.owners.find(name);
        if (owner == owners.owners.end())
            continue;
        noted.push_back(name);
        result.insert(owner->second);
    }
    LogRecord(2) << "The following packages will be installed because they are required by the packages you "
                    "selected for installation: "
                 << noted << std::endl;
    return std::vector<std::string>(result.begin(), result.end());
}

void ComponentManager::addComponentPackages(QmComponent& component, const cpkgs_t& list, Repository* repository,
                                            cpkgs_t& install)
{
    const checked_pointer<Repository> checked(repository);
    for (const Package* wanted : list) {
        Package* package = checked->find(wanted->getName(), wanted->getVersion(), wanted->getArch());
        if (!package) {
            LogRecord(1) << "Package " << *wanted << " from inf3 file not found in build headers (hdr.gz) file."
                         << std::endl;
            throw error(errkind::broken_data) << formatMessage("err_misheaders", ".inf3", ".hdr.gz");
        }
        if (listed(install, package->getName()))
            continue;
        Package* installed = checked->findInstalled(package->getName());
        const bool port = component.portOptions.count(package->getFileName()) != 0;
        if (!port && installed && sameOrNewer(*installed, *package)) {
            LogRecord(1) << "  skip package '" << *package << "'"
                         << " from component " + component.name +
                                " - there is same or newer version of this package is installed (in system "
                         << *installed << ")" << std::endl;
            continue;
        }
        const std::string installedArch = installed ? installed->getArch() : "";
        const std::string arch = package->getArch();
        if (installed && dynamic_cast<const RPMPackage*>(package) && !installedArch.empty() && !arch.empty() &&
            installedArch != arch && installedArch[0] == 'i' && arch[0] == 'i') {
            LogRecord(1) << "Warning: The package architecture will be changed during upgrade: Trying to upgrade "
                         << *installed << " to " << *package << std::endl;
        }
        LogRecord(3) << "  Scheduling the following package for installation: " + package->getFileName()
                     << std::endl;
        schedule(component, package, install);
    }
}
