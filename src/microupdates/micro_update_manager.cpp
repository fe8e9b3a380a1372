#include "microupdates/micro_update_manager.h"

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "microupdates/mu_installed_db.h"
#include "progress/products_progress.h"
#include "system/run_command.h"

namespace {

// The product's base component, or null when the tree holds none of the
// product's components (the tree's own lookup treats that as misuse).
QmComponent* loadedBase(ComponentManager& components, const std::string& productId)
{
    for (const ComponentManager::node_ptr& node : components.nodes) {
        QmComponent* component = dynamic_cast<QmComponent*>(node.get());
        if (component && component->getProductId() == productId)
            return components.getBaseComponent(productId);
    }
    return nullptr;
}

} // namespace

MicroUpdateManager::MicroUpdateManager(FileFetcher* fetcher_, ComponentManager* components_)
    : fetcher(fetcher_), components(components_), forceReinstall(false),
      panelScripts{"/etc/init.d/hqt", "/usr/local/etc/rc.d/hqt.sh"},
      restoreconCandidates{"/sbin/restorecon", "/usr/sbin/restorecon"}
{
    if (Options::instance().reinstallPatch)
        setForceReinstall();
}

MicroUpdateManager::~MicroUpdateManager()
{
    try {
        LogRecord(3) << "MicroUpdateManager::~MicroUpdateManager entry" << std::endl;
        MUInstalledDB::instance().flush();
    } catch (...) {
        // A failed save keeps nothing worth throwing from a destructor.
    }
}

void MicroUpdateManager::setForceReinstall()
{
    LogRecord(3) << "DEBUG: set force reinstall patches flag" << std::endl;
    forceReinstall = true;
}

void MicroUpdateManager::accept(Visitor& visitor) const
{
    LogRecord(3) << "DEBUG: MicroUpdateManager::accept entry: iterate patches" << std::endl;
    MUInstalledDB& db = MUInstalledDB::instance();
    for (const ProductPatches& entry : patchLists) {
        const std::string product = entry.productId + "-" + entry.productVersion;
        QmComponent* base = loadedBase(*components, entry.productId);
        if (!base) {
            LogRecord(3) << "Skipping installation of patches for the product " + product +
                                "because components for this product is not loaded."
                         << std::endl;
            continue;
        }
        const Version& loaded = base->build->_parent->_version;
        if (!(Version(entry.productVersion) == loaded)) {
            LogRecord(2) << "Skip patches for product " + product + "because loaded components for release version "
                         << loaded << std::endl;
            continue;
        }
        LogRecord(3) << "DEBUG: MicroUpdateManager::accept: iterate patches for " + product << std::endl;
        if (entry.patches.empty())
            throw internalError("MicroUpdateManager", __LINE__);
        std::size_t index = 0;
        for (const boost::shared_ptr<MUPatch>& patch : entry.patches) {
            ++index;
            if (patch->productId != entry.productId || patch->productVersion != entry.productVersion)
                throw internalError("MicroUpdateManager", __LINE__);
            if (!db.isInstalled(patch)) {
                LogRecord(3) << "DEBUG: patch " << *patch << " not installed, accept." << std::endl;
            } else if (!forceReinstall) {
                LogRecord(3) << "DEBUG: patch " << *patch << " is allready installed, skip it." << std::endl;
                continue;
            } else {
                LogRecord(3) << "DEBUG: accept patch " << *patch << " because force_reinstall flag." << std::endl;
            }
            if (!patch->entities.empty() && index != entry.patches.size())
                LogRecord(3) << "DEBUG: Warning: product " + product + " contains non-empty patch "
                             << patch->version << " that is not last (among " << entry.patches.size()
                             << " patches). Will process it anyway." << std::endl;
            visitor.visit(patch, base);
        }
    }
}

bool MicroUpdateManager::needsPatch() const
{
    class Check : public Visitor {
    public:
        Check() : found(false) {}
        void visit(const boost::weak_ptr<MUPatch>&, QmComponent*) override { found = true; }
        bool found;
    };
    LogRecord(3) << "DEBUG: MicroUpdateManager::needsPatch entry" << std::endl;
    Check check;
    accept(check);
    LogRecord(3) << "DEBUG: MicroUpdateManager::needsPatch: exited with " << (check.found ? "true" : "false")
                 << std::endl;
    return check.found;
}

void MicroUpdateManager::markComponentsWithMicroUpdates() const
{
    class Mark : public Visitor {
    public:
        void visit(const boost::weak_ptr<MUPatch>&, QmComponent* base) override
        {
            LogRecord(3) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates: mark " << base->name << " "
                         << base->description << std::endl;
            base->setMicroUpdateAvailable();
        }
    };
    LogRecord(3) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates entry" << std::endl;
    if (patchLists.empty())
        LogRecord(3) << "No any patches" << std::endl;
    Mark mark;
    accept(mark);
    LogRecord(3) << "DEBUG: MicroUpdateManager::markComponentsWithMicroUpdates exit" << std::endl;
}

bool MicroUpdateManager::hasPatchesForLoadedReleases() const
{
    for (const ProductPatches& entry : patchLists) {
        QmComponent* base = loadedBase(*components, entry.productId);
        if (base && Version(entry.productVersion) == base->build->_parent->_version)
            return true;
    }
    return false;
}

void MicroUpdateManager::cleanInstalledMUDB(const BuildManager* buildManager)
{
    class V : public BuildManager::Visitor {
    public:
        void visitRelease(const boost::shared_ptr<Release>& release) override
        {
            if (release->_selected)
                MUInstalledDB::instance().registerProduct(release->_product->_id,
                                                          release->_version.getVersionString());
        }
        void visitAddon(Addon*) override {}
        void visitBuild(Build*) override {}
    };
    V visitor;
    const_cast<BuildManager*>(buildManager)->accept(visitor);
    MUInstalledDB::instance().flush();
}

bool MicroUpdateManager::installPatches(Installer* installer, Repository* repository)
{
    QmComponent* base = components->getBaseComponent(std::string());
    if (!base)
        throw internalError("MicroUpdateManager", __LINE__);
    base->getInstallMode(); // the versions mean nothing before the installed-state check
    const std::string& installed = base->installedVersion;
    const std::string& available = base->availableVersion;
    bool may = base->willBeInstalledNew();
    const char* word = "did";
    if (!may) {
        may = installed == available;
        word = "did not";
    }
    LogRecord(3) << "DEBUG: " + base->name + " v." + installed + " was installed, and we " + word +
                        " upgrade to v." + available
                 << std::endl;
    if (Options::instance().skipPatch) {
        LogRecord(1) << "Patch will not be installed since --skip-patch option was specified." << std::endl;
        return false;
    }
    if (may && needsPatch()) {
        apply(installer, repository);
        return true;
    }
    if (hasPatchesForLoadedReleases())
        LogRecord(1) << "Patch will not be installed since it is already applied." << std::endl;
    else
        LogRecord(1) << "Patch will not be installed since there are no patches available." << std::endl;
    return false;
}

void MicroUpdateManager::apply(const Installer* installer, const Repository* repository)
{
    class Prepare : public Visitor {
    public:
        void visit(const boost::weak_ptr<MUPatch>& patch, QmComponent*) override { patch.lock()->prepare(); }
    };
    class Apply : public Visitor {
    public:
        Apply(const Installer* installer_, const Repository* repository_,
              const std::vector<std::string>& restoreconCandidates_)
            : installer(installer_), repository(repository_), restoreconCandidates(restoreconCandidates_)
        {
        }
        void visit(const boost::weak_ptr<MUPatch>& patch, QmComponent* base) override
        {
            const std::string name = base->name + " patches";
            ProductsProgress* progress = ProductsProgress::instance();
            if (progress)
                progress->add_product_package(base->build->_parent, name, base->build->_parent->_name);
            patch.lock()->apply(base, installer, repository, restoreconCandidates);
            if (progress)
                progress->set_progress(3, name);
        }
        const Installer* installer;
        const Repository* repository;
        const std::vector<std::string>& restoreconCandidates;
    };

    LogRecord(0) << formatMessage("process_install_patches") << std::endl;
    for (const ProductPatches& entry : patchLists) {
        std::size_t index = 0;
        for (const boost::shared_ptr<MUPatch>& patch : entry.patches) {
            ++index;
            if (!patch->entities.empty() && index != entry.patches.size()) {
                LogRecord(2) << "Warning: patch for product " + entry.productId + "-" + entry.productVersion +
                                    " is not cumulative"
                             << std::endl;
                break;
            }
        }
    }
    Prepare prepare;
    accept(prepare);
    Apply applyVisitor(installer, repository, restoreconCandidates);
    accept(applyVisitor);
    MUInstalledDB::instance().flush();
    restartPanel();
    LogRecord(0) << formatMessage("process_patches_installed") << std::endl;
}

void MicroUpdateManager::restartPanel()
{
    for (const std::string& script : panelScripts) {
        if (fileops::exists(script)) {
            runCommand((script + " restart").c_str(), false, false, nullptr);
            return;
        }
    }
}

MicroUpdateManager::ProductPatches& MicroUpdateManager::productPatches(const std::string& productId,
                                                                       const std::string& productVersion)
{
    for (ProductPatches& entry : patchLists)
        if (entry.productId == productId && entry.productVersion == productVersion)
            return entry;
    patchLists.push_back(ProductPatches());
    patchLists.back().productId = productId;
    patchLists.back().productVersion = productVersion;
    return patchLists.back();
}

MicroUpdateManager::PatchSet MicroUpdateManager::getPatches(const std::string& productId,
                                                            const std::string& productVersion) const
{
    for (const ProductPatches& entry : patchLists)
        if (entry.productId == productId && entry.productVersion == productVersion)
            return entry.patches;
    return PatchSet();
}

boost::shared_ptr<MUPatch> MicroUpdateManager::latestPatch(const std::string& productId,
                                                           const std::string& productVersion) const
{
    for (const ProductPatches& entry : patchLists)
        if (entry.productId == productId && entry.productVersion == productVersion && !entry.patches.empty())
            return *entry.patches.rbegin();
    return boost::shared_ptr<MUPatch>();
}
