#ifndef BRIM_SOURCES_SOURCE_CONFIG_LAZY_ADDON_H
#define BRIM_SOURCES_SOURCE_CONFIG_LAZY_ADDON_H

#include <boost/weak_ptr.hpp>

#include "sources/source_config.h"

class Build;

// The descriptor packages of one build of a lazily loaded add-on, kept apart
// from the shared SourceConfig so that the search for an add-on's newest
// package can take only the packages of the build it wants. The source does
// not keep the build alive: once the catalogue drops it, the link is empty.
class SourceConfigLazyAddon : public SourceConfig {
public:
    SourceConfigLazyAddon(Repository* owner, const boost::weak_ptr<Build>& build);

    // The build this source stands for; lock it to compare.
    boost::weak_ptr<Build> getBuild() const { return build; }

private:
    const boost::weak_ptr<Build> build;
};

#endif
