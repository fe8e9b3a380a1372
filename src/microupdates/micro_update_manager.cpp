#include "microupdates/micro_update_manager.h"

MicroUpdateManager::MicroUpdateManager(FileFetcher* fetcher_, ComponentManager* components_)
    : fetcher(fetcher_), components(components_), forceReinstall(false)
{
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
