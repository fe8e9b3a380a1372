#ifndef BRIM_SYSTEM_OPSYS_SOURCES_H
#define BRIM_SYSTEM_OPSYS_SOURCES_H

#include <functional>
#include <string>

// The kernel's names for itself and for the machine, as uname gives them.
struct KernelRecord {
    std::string sysname;
    std::string machine;
};

// The live system's record; both names empty when uname fails.
KernelRecord readKernelRecord();

// Where operating-system detection looks: the release files and the /proc and
// /dev probes below `root`, and the kernel record. Tests point both at fixtures.
struct OpsysSources {
    std::string root = "/";
    std::function<KernelRecord()> kernel = readKernelRecord;
};

#endif
