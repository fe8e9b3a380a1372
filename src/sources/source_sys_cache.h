#ifndef BRIM_SOURCES_SOURCE_SYS_CACHE_H
#define BRIM_SOURCES_SOURCE_SYS_CACHE_H

#include <string>

#include "resolver/source.h"

// Installed packages ('s') read from a prepared file of package records in
// place of the system's own package database.
class SourceSysCache : public Source {
public:
    SourceSysCache(Repository* owner, const std::string& cacheFile);

    void doGetBrief() override;
    void loadFull() override {}

private:
    const std::string cacheFile;
};

#endif
