#ifndef BRIM_REPORTERS_RELEASE_PATCHES_H
#define BRIM_REPORTERS_RELEASE_PATCHES_H

#include <optional>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

// What the releases report reads of the micro-updates of one product release,
// keyed by product id and release version text. The micro-update manager and
// the installed-patches database answer through these faces, so the report
// depends on plain values only.

// One patch of a release.
struct PatchFacts {
    std::string version;
    // Empty when the patch list gives none.
    std::string timestamp;
    std::string type;
    bool security = false;
    bool forced = false;
};

// A patch that the installed-patches database records as applied.
struct InstalledPatchFacts {
    std::string version;
    // When it was recorded; not-a-date-time when unknown.
    boost::posix_time::ptime recordedAt;
};

// The installed-patches database. Read on the reporting thread only; failures
// are `error` and leave the report.
class InstalledPatches {
public:
    virtual ~InstalledPatches() {}
    // The recorded patch with the highest version, if any.
    virtual std::optional<InstalledPatchFacts> latestPatch(const std::string& productId,
                                                           const std::string& releaseVersion) const = 0;
    // When the release's entry was recorded; not-a-date-time without an entry.
    virtual boost::posix_time::ptime installedAt(const std::string& productId,
                                                 const std::string& releaseVersion) const = 0;
};

// The patches the micro-update manager knows for a release. Same rules as above.
class AvailablePatches {
public:
    virtual ~AvailablePatches() {}
    // The patch with the highest version, if any.
    virtual std::optional<PatchFacts> latestPatch(const std::string& productId,
                                                  const std::string& releaseVersion) const = 0;
    // Every patch of the release, in ascending version order.
    virtual std::vector<PatchFacts> getPatches(const std::string& productId,
                                               const std::string& releaseVersion) const = 0;
};

#endif
