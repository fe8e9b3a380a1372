#ifndef BRIM_SOURCES_REPODATA_INDEX_H
#define BRIM_SOURCES_REPODATA_INDEX_H

#include <string>

// What a repodata index (repodata/repomd.xml) says of the two metadata files
// the installer reads: where each lies and its checksum.
struct RepodataIndex {
    struct Entry {
        std::string href;         // relative to the repository; empty when not named
        std::string checksumType; // as written, empty without a checksum element
        std::string checksum;
    };

    Entry primary;
    Entry filelists;

    // Reads the local index file. Every "data" entry needs a "location" child
    // (tinybind::notfound) with an "href" attribute for the two types read
    // (tinybind::err); a later entry of a type replaces an earlier one; the
    // root must be "repomd". XML faults raise the XML layer's errors.
    static RepodataIndex read(const std::string& path);
};

#endif
