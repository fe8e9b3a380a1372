#ifndef BRIM_TEXTUI_WIZARD_RUN_WORK_H
#define BRIM_TEXTUI_WIZARD_RUN_WORK_H

#include "common/options.h"
#include "run/run_objects.h"
#include "system/opsys.h"
#include "textui/wizard_work.h"

namespace textui {

// The wizard's steps over the run's own objects (run/run_objects.h), through
// the steps every driver shares. Owns the objects; they go in reverse order
// with it, the package manager's configuration put back on the way unless
// --skip-cleanup (restoreConfiguration does it earlier, where a failure can
// still be reported). Going back to an earlier step lets go of what was built
// on the old state first. Main thread only.
class WizardRunWork : public WizardWork {
public:
    WizardRunWork(const Opsys& system, const Options& options);

    void checkHostname() override;
    Downloader::Proxy applyProxy(const Downloader::Proxy& proxy) override;
    void buildCatalogue(const SourceUrl& source, const std::string& target) override;
    void applyReleaseSelections() override;
    std::vector<std::string> selectedReleaseIds() override;
    [[noreturn]] void restartForUpgrade(const SourceUrl& source, const std::string& target,
                                        const Downloader::Proxy& proxy) override;
    void showCautions(QuestionMaker& questions) override;
    void loadComponents() override;
    std::string configureSystem(QuestionMaker& questions) override;
    void checkInstalledState() override;
    std::set<std::string> productsWithoutUpgrade() override;
    int requestInstallationType(const std::string& productId, const std::string& typeName) override;
    void setInstallSummary() override;
    std::vector<std::string> selection() override;
    void processLazyAddons() override;
    bool examine(bool skip, std::string& results) override;
    void loadParameters() override;
    bool resolvePackages() override;
    std::vector<std::string> checkPackageSet() override;
    bool installPatchesOnly() override;
    std::map<std::string, std::int64_t> diskNeeds(const SourceUrl& source, const std::string& target,
                                                  bool checkSpace) override;
    int componentsWithParams() override;
    const cpkgs_t& installList() override;
    bool hasKernelPackages() override;
    void install(bool systemOnly) override;
    bool newBuildFound() override;
    void sendErrorReport(const std::string& text) override;
    void restoreConfiguration() override;

    BuildManager* catalogue() override;
    Repository* repository() override;
    ComponentManager* components() override;
    ParamManager* params() override;

private:
    // Lets go of the tree and everything made from it, the configurator
    // restored and replaced by the dummy.
    void dropTree();

    const Opsys system;
    const Options& options;
    // Where the catalogue came from.
    std::string location;
    std::string target;
    RunObjects objects;
};

} // namespace textui

#endif
