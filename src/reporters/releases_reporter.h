#ifndef BRIM_REPORTERS_RELEASES_REPORTER_H
#define BRIM_REPORTERS_RELEASES_REPORTER_H

#include <memory>
#include <ostream>

#include "common/checked_pointer.h"
#include "reporters/reporter.h"

class AvailablePatches;
class BuildManager;
class InstalledPatches;
class MicroUpdateManager;
class MicroUpdateReleasePatches;

// The answer to --show-all-releases, --show-releases and --check-updates: the
// catalogue's releases as a text table, or as the "releases" element of an XML
// answer with the micro-update state of each installed release of a selected
// product.
//
// Owns nothing: the catalogue and the patch sources belong to the run and must
// outlive the reporter. Main thread only. A null catalogue and the failures of
// the catalogue's and the patch sources' queries are `error`; the XML answer is
// written only once it is whole, the text table line by line.
class ReleasesReporter : public Reporter {
public:
    enum { MODE_LIST = 0, MODE_UPDATES = 1 };

    // `installed` null: no installed-patches database, so no installed patch
    // and no last update are shown. `available` null: no available-patch
    // information at all.
    ReleasesReporter(BuildManager* catalogue, const InstalledPatches* installed, const AvailablePatches* available,
                     int mode);
    // What the drivers build: the installed patches of the process-wide
    // installed-patches database and the available ones of `patches` (null:
    // no available-patch information), which must outlive the reporter.
    ReleasesReporter(BuildManager* catalogue, const MicroUpdateManager* patches, int mode);
    ~ReleasesReporter() override;

    std::ostream& put(std::ostream& out) const override;

private:
    // Appends the "release" elements of the XML answer to `releases`.
    void fillReleases(TiXmlElement& releases) const;

    // The faces over the manager when the reporter made them itself.
    std::shared_ptr<const MicroUpdateReleasePatches> ownPatches;
    checked_pointer<BuildManager> buildManager;
    const InstalledPatches* installedPatches;
    const AvailablePatches* muManager;
    int mode;
};

#endif
