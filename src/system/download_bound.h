#ifndef BRIM_SYSTEM_DOWNLOAD_BOUND_H
#define BRIM_SYSTEM_DOWNLOAD_BOUND_H

#include <cstdint>

// What a downloaded file is, for the size it may grow to: a broken or hostile
// server must not fill the disk with an endless body.
enum class FileKind {
    catalogue,   // product lists and product descriptors
    descriptor,  // build and add-on descriptors, their settings, examination programs
    patchList,   // micro-update patch lists
    packageList, // package headers, repository metadata, directory indexes
    package,     // packages, micro-update files, ports archives, the installer itself
};

namespace transfer {

// The largest file of each kind that is accepted where the catalogue declares
// no size. Defaults: 64 MiB for catalogue files, descriptors and patch lists,
// 1 GiB for package lists, 4 GiB for packages. Process-wide and not locked;
// tests lower them.
struct SizeCaps {
    std::uint64_t catalogue;
    std::uint64_t descriptor;
    std::uint64_t patchList;
    std::uint64_t packageList;
    std::uint64_t package;
};
extern SizeCaps sizeCaps;

// The most bytes a download of `kind` may bring: `declaredSize` where the
// catalogue gives one (above 0; 0 is "not declared"), else the kind's cap.
std::uint64_t sizeBound(FileKind kind, std::int64_t declaredSize);

} // namespace transfer

#endif
