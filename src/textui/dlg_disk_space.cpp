#include "textui/dlg_disk_space.h"

#include <sstream>

#include "common/disk_space.h"

DlgDiskSpace::DlgDiskSpace(const needs_t& needs) : needs(needs) {}

bool DlgDiskSpace::hasEnoughSpace() const
{
    DiskRequirements requirements;
    // A negative need frees nothing that others could use: it counts as none.
    for (const auto& need : needs)
        requirements[need.first] = need.second > 0 ? static_cast<std::uint64_t>(need.second) : 0;
    // The page prints its own report; this one only decides.
    std::ostringstream scratch;
    return diskSpaceReport(requirements, scratch);
}
