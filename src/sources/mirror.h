#ifndef BRIM_SOURCES_MIRROR_H
#define BRIM_SOURCES_MIRROR_H

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "catalogue/build_manager.h"
#include "system/file_fetcher.h"

// The mirroring run's choice of builds, made while the catalogue walks it, and
// the copying of them (run). The builds are named by pairs (release id, build
// descriptor file name, the text after the last '/' of the build's config);
// for each add-on that applies to a release with mirrored builds, the add-on's
// best build for each of their systems is mirrored too.
//
// Used once: constructed, walked by one BuildManager::accept, run, destroyed.
// The catalogue must outlive it: it keeps plain pointers to builds. Runs on
// the calling thread.
//
// Failures: a pair whose build its release lacks ends the walk of that release
// with err_build_notfound; a pair whose release the catalogue lacks ends the
// walk at the first add-on, or run() before anything is fetched, with
// err_rel_notfound (both user errors). run() passes on the errors of
// BuildMirror; files fetched so far stay.
class Mirror : public BuildManager::Visitor {
public:
    typedef std::vector<std::pair<std::string, std::string> > mirror_list_t;

    Mirror(const FileFetcher& fetcher, const mirror_list_t& mirrorList);

    void visitRelease(const boost::shared_ptr<Release>& release) override;
    void leaveRelease(const boost::shared_ptr<Release>& release) override;
    void visitAddon(Addon* addon) override;
    void visitBuild(Build* build) override;

    // Mirrors every chosen build once: descriptor, patch lists, package trees.
    void run();

private:
    // err_rel_notfound for every pair left, once all releases were walked.
    void refuseUnknownReleases() const;

    FileFetcher fetcher_;
    mirror_list_t mirrorList_;
    boost::shared_ptr<Release> currentRelease_;
    std::map<boost::shared_ptr<Release>, std::vector<Build*> > buildsToMirror_;
    std::set<Build*> addonsToMirror_;
};

#endif
