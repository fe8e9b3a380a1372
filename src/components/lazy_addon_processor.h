#ifndef BRIM_COMPONENTS_LAZY_ADDON_PROCESSOR_H
#define BRIM_COMPONENTS_LAZY_ADDON_PROCESSOR_H

#include <map>

#include <boost/smart_ptr/owner_less.hpp>
#include <boost/weak_ptr.hpp>

#include "components/component_manager.h"

class Build;
class FileFetcher;
class SourceManager;
class SystemPackageLookup;

// Keeps the package directories of lazily loaded add-ons in the source list
// only while a component of theirs is requested for installation. Walk the
// whole tree with it once the requests are settled, then call finish(), which
// adds the sources of builds that became wanted, drops those no longer wanted
// and has the package manager reconfigured when anything changed.
//
// Holds references only (the configurator may be null: the list changes all
// the same). Builds met by no component are never touched. Used on the thread
// that drives the run, for one walk.
class LazyAddonProcessor : public ComponentManager::Visitor {
public:
    LazyAddonProcessor(FileFetcher& fetcher, SourceManager& sourceManager, SystemPackageLookup* configurator);
    // Only releases; the source list changes happen in finish().
    ~LazyAddonProcessor() override;
    LazyAddonProcessor(const LazyAddonProcessor&) = delete;
    LazyAddonProcessor& operator=(const LazyAddonProcessor&) = delete;

    void visit(QmComponent& component) override;

    // Brings the source list in line with what the walk found. Errors of the
    // source manager or the configurator pass to the caller; the changes made
    // before stay. A second call changes nothing.
    void finish();

private:
    FileFetcher& fetcher;
    SourceManager& sourceManager;
    SystemPackageLookup* configurator;
    // Each lazily loaded build met, and whether a component of it is to be installed.
    std::map<boost::weak_ptr<Build>, bool, boost::owner_less<boost::weak_ptr<Build> > > wanted;
};

#endif
