#ifndef BRIM_INSTALLERS_INSTALLER_H
#define BRIM_INSTALLERS_INSTALLER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "packages/package.h"
#include "system/opsys.h"

class ComponentManager;
class ProductsProgress;
class Repository;
class StageActions;
class SystemPackageLookup;

// The back end that has the system's package tool install, upgrade and remove
// the packages of a run. The base class carries the whole sequence for
// rpm-based installation; subclasses replace single steps.
//
// Holds plain links to the run's repository, component tree, configurator and
// install actions, never owning them; owns its ProductsProgress. Packages stay
// owned by the repository. Runs on one thread (the web interface's installation
// thread or the main thread). Errors are `error`; a missing link raises the
// checked pointer's internal error at its first use.
class Installer {
public:
    // `configurator` and `stageActions` may be null (no configurator; a run
    // without install actions, whose stages then succeed at once).
    Installer(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator,
              StageActions* stageActions);
    virtual ~Installer();
    Installer(const Installer&) = delete;
    Installer& operator=(const Installer&) = delete;

    // Fills `installList` (and `bootstrapperPackages` where the back end needs them).
    virtual cpkgs_t& resolveAll() = 0;
    // Refuses a list that removes or replaces a held package or downgrades one.
    virtual void checkPackageSet(const std::vector<std::string>& holdPatterns);
    // Names refused first, then downloads, PREP actions, packages, POST actions.
    virtual void install(bool systemOnly);
    // Raises err_pkg_name_option for a name of `list` that the back end's
    // package tool would read as something other than that package; `install`
    // asks before it changes anything or runs any action. Here the name of
    // each remover, which "rpm -e" gets; back ends whose tool takes any word
    // as a package refuse nothing.
    virtual void refuseMisreadNames(const cpkgs_t& list) const;
    // Installs one group with rpm (or sh for script packages); a lone remover
    // goes with "rpm -e", its name after "--" and refused
    // (err_pkg_name_option) when option-like.
    virtual void installGroup(cpkgs_t& group);
    virtual void installPrep();
    // Installs `list` group by group in dependency order.
    virtual void installPackages(cpkgs_t& list, bool skipBuildPackages);
    virtual void installPost();
    virtual void downloadPackages(bool systemOnly);

    cpkgs_t& getInstallList() { return installList; }
    // Whether the list installs a kernel package not installed yet.
    bool hasKernelPackages() const;

    // Chooses the next group to install: a package with its requirements not
    // installed yet, or a whole dependency cycle.
    void prepareInstallStep(cpkgs_t& installGroup, cpkgs_t& toInstall, Repository& repository);
    // Records in the run's repository what an installed group changed.
    void updateSystemRepository(const cpkgs_t& group);
    // Removes and upgrades a group holding removers in one rpm transaction, run
    // by a child program whose output goes to the log; the program finishes the
    // transaction alone when the installer is gone.
    void installWithRpmTransaction(cpkgs_t& group);
    // A group that rpm -U mishandles on one old system and that needs rpm -i.
    bool isRpmInstallQuirk(const cpkgs_t& group) const;

    checked_pointer<Repository> repository;
    checked_pointer<ComponentManager> components;
    SystemPackageLookup* configurator;
    StageActions* stageActions;
    cpkgs_t bootstrapperPackages;
    cpkgs_t installList;
    // KiB of product-build and system packages to download.
    std::int64_t downloadSize;
    std::unique_ptr<ProductsProgress> productsProgress;
    // Set by back ends whose native tool installs everything at once.
    bool ignoreSystemOnly;
    // The running system. Empty until the driver hands in the detected one
    // (`Opsys()`); tests give their own.
    Opsys system;
};

#endif
