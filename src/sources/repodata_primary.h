#ifndef BRIM_SOURCES_REPODATA_PRIMARY_H
#define BRIM_SOURCES_REPODATA_PRIMARY_H

#include <functional>
#include <memory>
#include <string>

#include "system/opsys.h"

class error;
class Package;

// One package of a repodata primary list, made into an RPM package of type 'u'
// with its version (after the epoch rule for `system`), architecture, size,
// build and file times, file name (relative to the repository) and its four
// dependency lists; and the checksum the list gives for its file.
struct RepodataPrimaryEntry {
    std::unique_ptr<Package> package;
    std::string checksumType;
    std::string checksum; // also the key the file list repeats as "pkgid"
};

// Reads the primary list at `path` (decompressed when `compressed`), handing
// each "package" element to `take` in document order; nothing of the file is
// kept. `repository` names the repository in the errors of dependency entries.
// A missing required element is tinybind::notfound, a bad number
// err_repodata_badnumber (naming `path` and the element's place); read and
// decompression failures go through `onReadError` first. What `take` had taken
// before a failure stays taken.
void readRepodataPrimary(const std::string& path, bool compressed, const Opsys& system,
                         const std::string& repository, const std::function<void(RepodataPrimaryEntry&)>& take,
                         const std::function<void(error&)>& onReadError);

#endif
