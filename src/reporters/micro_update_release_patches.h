#ifndef BRIM_REPORTERS_MICRO_UPDATE_RELEASE_PATCHES_H
#define BRIM_REPORTERS_MICRO_UPDATE_RELEASE_PATCHES_H

#include <optional>
#include <string>
#include <vector>

#include "reporters/release_patches.h"

class MicroUpdateManager;
class MUInstalledDB;

// The installed-patches database as the releases report reads it. Null stands
// for the process-wide database, asked for on each query, so that a database
// that cannot be loaded fails the report's put rather than its construction.
class InstalledPatchesOfDB : public InstalledPatches {
public:
    explicit InstalledPatchesOfDB(MUInstalledDB* db = nullptr);

    std::optional<InstalledPatchFacts> latestPatch(const std::string& productId,
                                                   const std::string& releaseVersion) const override;
    boost::posix_time::ptime installedAt(const std::string& productId,
                                         const std::string& releaseVersion) const override;

private:
    MUInstalledDB& db() const;

    MUInstalledDB* db_;
};

// The patches the micro-update manager loaded for a release.
class AvailablePatchesOfManager : public AvailablePatches {
public:
    explicit AvailablePatchesOfManager(const MicroUpdateManager& manager);

    std::optional<PatchFacts> latestPatch(const std::string& productId,
                                          const std::string& releaseVersion) const override;
    std::vector<PatchFacts> getPatches(const std::string& productId,
                                       const std::string& releaseVersion) const override;

private:
    const MicroUpdateManager& manager_;
};

// What a driver hands to the releases report for "the micro-update manager or
// none":
//
//     MicroUpdateReleasePatches patches(muManager);
//     ReleasesReporter report(catalogue, patches.installed(), patches.available(), mode);
//
// The installed patches are always those of the database; the available ones
// only with a manager. Owns the two faces, not the manager or the database:
// both must outlive it, and it must outlive the report.
class MicroUpdateReleasePatches {
public:
    // `manager` null: no available-patch information. `db` null: the
    // process-wide installed-patches database.
    explicit MicroUpdateReleasePatches(const MicroUpdateManager* manager, MUInstalledDB* db = nullptr);
    MicroUpdateReleasePatches(const MicroUpdateReleasePatches&) = delete;
    MicroUpdateReleasePatches& operator=(const MicroUpdateReleasePatches&) = delete;

    const InstalledPatches* installed() const { return &installed_; }
    // Null without a manager.
    const AvailablePatches* available() const { return available_ ? &*available_ : nullptr; }

private:
    InstalledPatchesOfDB installed_;
    std::optional<AvailablePatchesOfManager> available_;
};

#endif
