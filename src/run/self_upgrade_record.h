#ifndef BRIM_RUN_SELF_UPGRADE_RECORD_H
#define BRIM_RUN_SELF_UPGRADE_RECORD_H

#include <string>

namespace SelfUpgrade {

// What the catalogue last demanded of the installer. Written by
// check_required_QM_version on the main thread; download() reads it and fills
// in the digest when the catalogue gave none. Lives as long as the process.
struct RequiredInstaller {
    std::string version;         // empty: no version check
    std::string binaryDirectory; // relative to the catalogue's directory
    std::string binaryName;      // the file to fetch
    std::string md5;             // 32 hex digits, or empty until read
};

RequiredInstaller& requiredInstaller();

// The version this program reports (and compares against the requirement).
const char* ownVersion();

} // namespace SelfUpgrade

#endif
