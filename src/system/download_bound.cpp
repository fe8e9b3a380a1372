#include "system/download_bound.h"

namespace transfer {

namespace {

const std::uint64_t mebibyte = 1024 * 1024;

} // namespace

SizeCaps sizeCaps = {64 * mebibyte, 64 * mebibyte, 64 * mebibyte, 1024 * mebibyte, 4096 * mebibyte};

std::uint64_t sizeBound(FileKind kind, std::int64_t declaredSize)
{
    if (declaredSize > 0)
        return static_cast<std::uint64_t>(declaredSize);
    switch (kind) {
    case FileKind::catalogue:
        return sizeCaps.catalogue;
    case FileKind::descriptor:
        return sizeCaps.descriptor;
    case FileKind::patchList:
        return sizeCaps.patchList;
    case FileKind::packageList:
        return sizeCaps.packageList;
    case FileKind::package:
        break;
    }
    return sizeCaps.package;
}

} // namespace transfer
