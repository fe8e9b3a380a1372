#ifndef BRIM_MICROUPDATES_MICRO_UPDATE_MANAGER_H
#define BRIM_MICROUPDATES_MICRO_UPDATE_MANAGER_H

#include <set>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "components/patch_list_loader.h"
#include "microupdates/mu_patch.h"

class Build;
class ComponentManager;
class FileFetcher;
class TiXmlElement;

// Collects the patches that the loaded builds' patch lists publish, per product
// release. Lives for one run; the fetcher and the component tree are not owned
// and must outlive it. No locks: one thread at a time.
class MicroUpdateManager : public PatchListLoader {
public:
    typedef std::set<boost::shared_ptr<MUPatch>, MUPatchVersionLess> PatchSet;

    // The patches of one product release; never empty once in patchLists.
    struct ProductPatches {
        std::string productId;
        std::string productVersion;
        PatchSet patches;
    };

    MicroUpdateManager(FileFetcher* fetcher, ComponentManager* components);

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

private:
    bool productMatches(TiXmlElement* product, const Build& build, std::string& id, std::string& version) const;
    void parsePatchFile(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* patchElement,
                        const std::string& patchDir);
    void parseItem(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* item, const std::string& patchDir);
    void parse_file_entity(const boost::shared_ptr<MUPatch>& patch, TiXmlElement* file, const std::string& patchDir);
};

#endif
