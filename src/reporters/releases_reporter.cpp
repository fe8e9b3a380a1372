#include "reporters/releases_reporter.h"

#include <string>

#include <tinyxml.h>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/messages.h"
#include "reporters/micro_update_release_patches.h"

namespace {

// The release listings' context for Release::isVisible.
const int releaseReportContext = 4;

} // namespace

ReleasesReporter::ReleasesReporter(BuildManager* catalogue, const InstalledPatches* installed,
                                   const AvailablePatches* available, int mode_)
    : Reporter(STATUS_OK, ""), buildManager(catalogue), installedPatches(installed), muManager(available), mode(mode_)
{
}

ReleasesReporter::ReleasesReporter(BuildManager* catalogue, const MicroUpdateManager* patches, int mode_)
    : Reporter(STATUS_OK, ""), ownPatches(std::make_shared<const MicroUpdateReleasePatches>(patches)),
      buildManager(catalogue), installedPatches(ownPatches->installed()), muManager(ownPatches->available()),
      mode(mode_)
{
}

ReleasesReporter::~ReleasesReporter() = default;

std::ostream& ReleasesReporter::put(std::ostream& out) const
{
    const BuildManager& catalogue = *buildManager;
    if (catalogue._releases.empty()) {
        // Only a catalogue without any release; one whose releases are all
        // filtered out below gives an empty listing.
        if (mode == MODE_UPDATES)
            return Reporter(STATUS_OK, Messages::getMessage("releases_reporter_no_updates")).put(out);
        return Reporter(STATUS_ERROR, Messages::getMessage("releases_reporter_list_empty")).put(out);
    }

    if (xml_output) {
        TiXmlElement releases("releases");
        fillReleases(releases);
        return printXml(out, &releases);
    }

    out << "---  prod_id  release_id  (description) (branch) ---\n";
    for (const boost::shared_ptr<Release>& release : catalogue._releases) {
        std::string line = release->_product->_id + " " + release->_id + " (" + release->_name + ")";
        if (release->isVisible(releaseReportContext))
            line += " (" + release->getBranchText() + ")";
        out << line << "\n";
    }
    return out;
}
