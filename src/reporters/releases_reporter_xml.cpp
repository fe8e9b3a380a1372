// The "releases" element of the releases report: per release of a selected
// product its action and, for the installed release, its micro-update state.
#include "reporters/releases_reporter.h"

#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <tinyxml.h>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/options.h"
#include "reporters/release_patches.h"

namespace {

using boost::posix_time::ptime;

// The later of the two, counting only real times (not-a-date-time and the
// infinities are none).
ptime later(const ptime& a, const ptime& b)
{
    if (a.is_special())
        return b;
    if (b.is_special())
        return a;
    return a < b ? b : a;
}

const char* updateGrade(int availability)
{
    switch (availability) {
    case 2:
        return "major"; // component upgrades
    case 1:
        return "minor"; // micro-updates only
    default:
        return nullptr;
    }
}

TiXmlElement textElement(const char* name, const std::string& text)
{
    TiXmlElement element(name);
    element.InsertEndChild(TiXmlText(text));
    return element;
}

TiXmlElement patchElement(const PatchFacts& patch)
{
    TiXmlElement element("patch");
    element.SetAttribute("version", patch.version);
    if (!patch.timestamp.empty())
        element.SetAttribute("timestamp", patch.timestamp);
    if (!patch.type.empty())
        element.SetAttribute("type", patch.type);
    if (patch.security)
        element.SetAttribute("security", "true");
    if (patch.forced)
        element.SetAttribute("forced", "true");
    return element;
}

} // namespace

void ReleasesReporter::fillReleases(TiXmlElement& releases) const
{
    const Options& options = Options::instance();
    for (const boost::shared_ptr<Release>& release : buildManager->_releases) {
        const std::string& productId = release->_product->_id;
        if (!options.isProdIDSelected(productId))
            continue;
        const std::string action = release->getReportActionName();
        if (mode == MODE_UPDATES && action == "up2date")
            continue;

        TiXmlElement element("release");
        element.SetAttribute("id", release->_id);
        element.SetAttribute("action", action);
        if (mode == MODE_UPDATES) {
            if (const char* grade = updateGrade(release->getUpdateAvailability()))
                element.SetAttribute("update_grade", grade);
        }

        if (release->isCurrentlyInstalled()) {
            const std::string version = release->_version.getVersionString();
            ptime lastUpdate(boost::posix_time::not_a_date_time);
            if (installedPatches) {
                const std::optional<InstalledPatchFacts> installed = installedPatches->latestPatch(productId, version);
                lastUpdate = installedPatches->installedAt(productId, version);
                if (installed) {
                    element.SetAttribute("installed_patch", installed->version);
                    lastUpdate = later(installed->recordedAt, lastUpdate);
                }
            }
            if (!lastUpdate.is_special())
                element.SetAttribute("last_update", boost::posix_time::to_simple_string(lastUpdate));

            if (muManager) {
                if (const std::optional<PatchFacts> latest = muManager->latestPatch(productId, version))
                    element.SetAttribute("available_patch", latest->version);
                TiXmlElement patches("patches");
                for (const PatchFacts& patch : muManager->getPatches(productId, version))
                    patches.InsertEndChild(patchElement(patch));
                element.InsertEndChild(patches);
            }
        }

        element.InsertEndChild(textElement("description", release->_name));
        element.InsertEndChild(textElement("version", release->_version.getVersionString()));
        releases.InsertEndChild(element);
    }
}
