#include "sources/mirror.h"

#include "catalogue/addon.h"
#include "catalogue/build.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/source_url.h"
#include "system/opsys.h"

Mirror::Mirror(const FileFetcher& fetcher, const mirror_list_t& mirrorList)
    : fetcher_(fetcher), mirrorList_(mirrorList)
{
}

void Mirror::visitRelease(const boost::shared_ptr<Release>& release)
{
    currentRelease_ = release;
}

void Mirror::visitBuild(Build* build)
{
    const std::string fileName = getUrlFileName(build->_config);
    for (mirror_list_t::iterator it = mirrorList_.begin(); it != mirrorList_.end(); ++it)
        if (it->first == currentRelease_->_id && it->second == fileName) {
            mirrorList_.erase(it);
            buildsToMirror_[currentRelease_].push_back(build);
            return;
        }
}

void Mirror::leaveRelease(const boost::shared_ptr<Release>& release)
{
    bool missing = false;
    for (const std::pair<std::string, std::string>& pair : mirrorList_)
        if (pair.first == release->_id) {
            LogRecord(0) << "Unable to find build " << pair.second << " in release " << pair.first << std::endl;
            missing = true;
        }
    if (missing)
        throw error(errkind::user) << Messages::getMessage("err_build_notfound");
}

void Mirror::refuseUnknownReleases() const
{
    if (mirrorList_.empty())
        return;
    std::set<std::string> ids;
    for (const std::pair<std::string, std::string>& pair : mirrorList_)
        ids.insert(pair.first);
    LogRecord record(0);
    record << "Unable to find release with ID(s)";
    for (const std::string& id : ids)
        record << " '" << id << "'";
    record << "\n";
    throw error(errkind::user) << Messages::getMessage("err_rel_notfound");
}

void Mirror::visitAddon(Addon* addon)
{
    LogRecord(3) << "DEBUG: mirror: visit addon " << addon->_id << "\n";
    // Every release was walked before the first add-on: what is left names none.
    refuseUnknownReleases();

    for (const auto& entry : buildsToMirror_) {
        if (!addon->applicableTo(*entry.first))
            continue;
        LogRecord(3) << "DEBUG: do mirror for " << addon->_id << "\n";
        for (Build* build : entry.second) {
            const Opsys system(build->_os_name, build->_os_vendor, build->_os_version, build->_os_arch,
                               build->_environment);
            LogRecord(3) << "DEBUG: iterate " << *build << " (opsys " << system << ")\n";
            const boost::shared_ptr<Build> best = addon->_builds.getBestBuild(system);
            if (!best) {
                LogRecord(3) << "DEBUG: no build for " << system << " in " << addon->_id << "\n";
                continue;
            }
            LogRecord(3) << "DEBUG: build " << *best << " added to 'addons_to_mirror'\n";
            addonsToMirror_.insert(best.get());
        }
    }
}
