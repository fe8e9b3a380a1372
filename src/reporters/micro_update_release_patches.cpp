// The releases report's patch faces over the micro-update manager and the
// installed-patches database.
#include "reporters/micro_update_release_patches.h"

#include <memory>

#include "microupdates/micro_update_manager.h"
#include "microupdates/mu_installed_db.h"
#include "microupdates/mu_patch.h"

namespace {

PatchFacts factsOf(const MUPatch& patch)
{
    PatchFacts facts;
    facts.version = patch.version.getVersionString();
    facts.timestamp = patch.timestamp;
    facts.type = patch.type;
    facts.security = patch.security;
    facts.forced = patch.forced;
    return facts;
}

} // namespace

InstalledPatchesOfDB::InstalledPatchesOfDB(MUInstalledDB* db) : db_(db) {}

MUInstalledDB& InstalledPatchesOfDB::db() const
{
    return db_ ? *db_ : MUInstalledDB::instance();
}

std::optional<InstalledPatchFacts> InstalledPatchesOfDB::latestPatch(const std::string& productId,
                                                                     const std::string& releaseVersion) const
{
    const std::unique_ptr<MUInstalledDB::PatchRecord> record = db().latestPatch(productId, releaseVersion);
    if (!record)
        return std::nullopt;
    InstalledPatchFacts facts;
    facts.version = record->version.getVersionString();
    facts.recordedAt = record->installedAt;
    return facts;
}

boost::posix_time::ptime InstalledPatchesOfDB::installedAt(const std::string& productId,
                                                           const std::string& releaseVersion) const
{
    return db().installedAt(productId, releaseVersion);
}

AvailablePatchesOfManager::AvailablePatchesOfManager(const MicroUpdateManager& manager) : manager_(manager) {}

std::optional<PatchFacts> AvailablePatchesOfManager::latestPatch(const std::string& productId,
                                                                 const std::string& releaseVersion) const
{
    const boost::shared_ptr<MUPatch> patch = manager_.latestPatch(productId, releaseVersion);
    if (!patch)
        return std::nullopt;
    return factsOf(*patch);
}

std::vector<PatchFacts> AvailablePatchesOfManager::getPatches(const std::string& productId,
                                                              const std::string& releaseVersion) const
{
    std::vector<PatchFacts> patches;
    // The set is ordered by ascending patch version already.
    for (const boost::shared_ptr<MUPatch>& patch : manager_.getPatches(productId, releaseVersion))
        patches.push_back(factsOf(*patch));
    return patches;
}

MicroUpdateReleasePatches::MicroUpdateReleasePatches(const MicroUpdateManager* manager, MUInstalledDB* db)
    : installed_(db)
{
    if (manager)
        available_.emplace(*manager);
}
