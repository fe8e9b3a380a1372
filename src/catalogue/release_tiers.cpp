// Narrowing the releases to the requested release tiers.
#include <map>

#include "catalogue/build_manager.h"
#include "catalogue/product.h"
#include "catalogue/release.h"
#include "common/log.h"

void BuildManager::cropReleasesByTags(const std::vector<std::string>& tiers, const std::vector<std::string>& keepIds)
{
    LogRecord(3) << "DEBUG: Cropping releases by tags (" << tiers << ")" << std::endl;
    if (!keepIds.empty())
        LogRecord(3) << "DEBUG: Keep releases (" << keepIds << ")" << std::endl;
    if (tiers.empty())
        return;

    // Per product, the tiers no release of it has been granted yet: each tier
    // goes to the product's first release that carries it.
    std::map<std::string, std::vector<std::string> > remaining;
    releases_t kept;
    for (const boost::shared_ptr<Release>& release : _releases) {
        std::map<std::string, std::vector<std::string> >::iterator entry =
            remaining.insert(std::make_pair(release->_product->_id, tiers)).first;
        std::vector<std::string>& open = entry->second;
        bool keep = false;
        for (std::vector<std::string>::iterator tier = open.begin(); tier != open.end();) {
            if (!release->_tags.contains(*tier)) {
                ++tier;
                continue;
            }
            if (!keep)
                release->_display_text = *tier;
            keep = true;
            tier = open.erase(tier);
        }
        if (release->isCurrentlyInstalled())
            keep = true;
        for (std::vector<std::string>::const_iterator id = keepIds.begin(); !keep && id != keepIds.end(); ++id)
            keep = *id == release->_id;
        if (keep)
            kept.push_back(release);
    }
    _releases.swap(kept);
}
