#ifndef BRIM_MICROUPDATES_MICRO_UPDATE_MANAGER_H
#define BRIM_MICROUPDATES_MICRO_UPDATE_MANAGER_H

#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "components/patch_list_loader.h"
#include "microupdates/mu_patch.h"

class Build;
class BuildManager;
class ComponentManager;
class FileFetcher;
class MUEntityFile;
class Installer;
class QmComponent;
class Repository;
class TiXmlElement;

// Collects the patches that the loaded builds' patch lists publish, per product
// release, marks the products that have patches to apply, and applies them after
// an installation. Lives for one run; the fetcher and the component tree are not
// owned and must outlive it. No locks: one thread at a time.
class MicroUpdateManager : public PatchListLoader {
public:
    typedef std::set<boost::shared_ptr<MUPatch>, MUPatchVersionLess> PatchSet;

    // The patches of one product release; never empty once in patchLists.
    struct ProductPatches {
        std::string productId;
        std::string productVersion;
        PatchSet patches;
    };

    // Sees the patches that accept selects, with the base component of their product.
    class Visitor {
    public:
        virtual ~Visitor() {}
        virtual void visit(const boost::weak_ptr<MUPatch>& patch, QmComponent* base) = 0;
    };

    // Sets forceReinstall when --reinstall-patch is on.
    MicroUpdateManager(FileFetcher* fetcher, ComponentManager* components);
    // Flushes the installed-patches database; never throws.
    ~MicroUpdateManager() override;

    void setForceReinstall();
    // Marks the base component of each product with a patch to apply.
    void markComponentsWithMicroUpdates() const;
    // Whether accept selects any patch.
    bool needsPatch() const;
    // Hands every patch to apply (not installed, or all with forceReinstall) of
    // the loaded releases to `visitor`, in ascending version order per release.
    void accept(Visitor& visitor) const;
    // Registers the selected releases in the database and flushes it.
    void cleanInstalledMUDB(const BuildManager* buildManager);
    // After an installation: applies the patches when the base component is
    // new or current and something is to apply; true when patches were applied.
    bool installPatches(Installer* installer, Repository* repository);
    // Prepares every selected patch, then applies them, flushes the database and
    // restarts the panel. The first failure is thrown; patches applied before it stay.
    void apply(const Installer* installer, const Repository* repository);

    // Reads every patch list that `build` names, in order. A list that cannot be
    // read is logged and passed over; an unreadable or foreign XML document
    // (tinybind::err) is thrown on.
    void loadPatchLists(const Build& build) override;
    // Reads one patch list; see loadPatchLists for failures.
    void parseUrl(const Build& build, const std::string& location);

    // Copies of the patches recorded for exactly that id and version text.
    PatchSet getPatches(const std::string& productId, const std::string& productVersion) const;
    // The highest-versioned patch of that release, or empty.
    boost::shared_ptr<MUPatch> latestPatch(const std::string& productId, const std::string& productVersion) const;

    // The entry of that release, appended empty when there is none yet.
    ProductPatches& productPatches(const std::string& productId, const std::string& productVersion);

    FileFetcher* fetcher;
    ComponentManager* components;
    std::vector<ProductPatches> patchLists;
    bool forceReinstall;
    // The panel service scripts, tried in order; the first that exists is
    // restarted. The host's by default; tests point them elsewhere.
    std::vector<std::string> panelScripts;
    // The relabelling programs for written files, tried in order. The host's
    // by default; tests point them elsewhere.
    std::vector<std::string> restoreconCandidates;

private:
    bool hasPatchesForLoadedReleases() const;
    void restartPanel();
    bool productMatches(TiXmlElement* product, const Build& build, std::string& id, std::string& version) const;
    void parsePatchFile(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* patchElement,
                        const std::string& patchDir);
    void parseItem(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* item, const std::string& patchDir);
    void parsePermissions(MUEntityFile& item, TiXmlElement* permissions);
    void parse_file_entity(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* file, const std::string& patchDir);
};

#endif
