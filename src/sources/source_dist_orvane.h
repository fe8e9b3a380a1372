#ifndef BRIM_SOURCES_SOURCE_DIST_ORVANE_H
#define BRIM_SOURCES_SOURCE_DIST_ORVANE_H

#include <string>
#include <vector>

#include "sources/source_orvane.h"

// A build's own package directory ('b'), which also holds the build's ports
// archives (only FreeBSD descriptors list any).
class SourceDistOrvane : public SourceOrvane {
public:
    SourceDistOrvane(Repository* owner, const FileFetcher& fetcher, boost::shared_ptr<Build> build);
    ~SourceDistOrvane() override;

    // Relative to the source's root, in descriptor order.
    std::vector<std::string> portsArchives() const override { return ports; }

private:
    std::vector<std::string> ports;
};

#endif
