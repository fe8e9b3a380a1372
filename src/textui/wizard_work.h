#ifndef BRIM_TEXTUI_WIZARD_WORK_H
#define BRIM_TEXTUI_WIZARD_WORK_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/source_url.h"
#include "packages/package.h"
#include "system/downloader.h"

class BuildManager;
class ComponentManager;
class ParamManager;
class QuestionMaker;
class Repository;

namespace textui {

// What the wizard's pages do to the run's objects. The page machine
// (textui/wizard_driver.h) decides when each step runs and what it asks; an
// implementation owns the objects and does the work (textui/wizard_run_work.h
// over the shared run steps). Split so that the page machine can be driven
// without touching the machine.
//
// Used on the wizard's thread only. Every step may raise `error`; the steps
// that read descriptors may also raise SelfUpgrade::NeedSelfUpgrade, which
// the page machine turns into restartForUpgrade.
class WizardWork {
public:
    virtual ~WizardWork() {}

    // Page 1: raises `error` when the host name does not resolve.
    virtual void checkHostname() = 0;
    // Page 3: applies the proxy to downloads and children; answers the proxy
    // now in effect (the environment's may win).
    virtual Downloader::Proxy applyProxy(const Downloader::Proxy& proxy) = 0;

    // Page 4: a new catalogue for the location (what was built on the old
    // one is let go first, the package manager's configuration put back).
    virtual void buildCatalogue(const SourceUrl& source, const std::string& target) = 0;
    // Selects the releases the command line names.
    virtual void applyReleaseSelections() = 0;
    virtual std::vector<std::string> selectedReleaseIds() = 0;
    // Downloads the newer installer and replaces the process with it.
    [[noreturn]] virtual void restartForUpgrade(const SourceUrl& source, const std::string& target,
                                                const Downloader::Proxy& proxy) = 0;

    // Page 5: each selected release's caution in a message box.
    virtual void showCautions(QuestionMaker& questions) = 0;
    // The component tree of the selected releases, over the installed packages only.
    virtual void loadComponents() = 0;
    // Sources, the system's configurator and its configuration; answers the
    // configurator's warning (empty: none).
    virtual std::string configureSystem(QuestionMaker& questions) = 0;

    // Page 6: the installed state of the tree, the base component chosen when
    // an older version is installed, the panel's components required when the
    // configurator asks it.
    virtual void checkInstalledState() = 0;
    // Ids of the products whose selected release is no upgrade.
    virtual std::set<std::string> productsWithoutUpgrade() = 0;
    // Requests the components of the type; answers its kind (InstallationType).
    virtual int requestInstallationType(const std::string& productId, const std::string& typeName) = 0;
    virtual void setInstallSummary() = 0;

    // Page 7.
    virtual std::vector<std::string> selection() = 0;
    virtual void processLazyAddons() = 0;
    // Makes a new examination and runs it unless `skip`; false with the
    // formatted findings in `results` when it reports problems.
    virtual bool examine(bool skip, std::string& results) = 0;
    virtual void loadParameters() = 0;
    // A new back end resolves the packages; true when the list is not empty.
    virtual bool resolvePackages() = 0;
    // The resolved set against the hold list; answers the components added
    // because the selected ones need their packages.
    virtual std::vector<std::string> checkPackageSet() = 0;
    // Nothing to install: the micro-updates alone; true when any applied.
    virtual bool installPatchesOnly() = 0;

    // Page 8: directory to the kilobytes it must hold.
    virtual std::map<std::string, std::int64_t> diskNeeds(const SourceUrl& source, const std::string& target,
                                                          bool checkSpace) = 0;
    // Pages 9 and 10.
    virtual int componentsWithParams() = 0;
    virtual const cpkgs_t& installList() = 0;
    virtual bool hasKernelPackages() = 0;
    // Page 11: exports, the report sender, the packages, the micro-updates.
    virtual void install(bool systemOnly) = 0;

    // Failure handling.
    virtual bool newBuildFound() = 0;
    virtual void sendErrorReport(const std::string& text) = 0;
    // The end of the wizard: puts back the package manager's configuration
    // (unless --skip-cleanup).
    virtual void restoreConfiguration() = 0;

    // Links the pages show; null until made.
    virtual BuildManager* catalogue() = 0;
    virtual Repository* repository() = 0;
    virtual ComponentManager* components() = 0;
    virtual ParamManager* params() = 0;
};

} // namespace textui

#endif
