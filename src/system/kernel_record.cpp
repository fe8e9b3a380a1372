#include "system/opsys_sources.h"

#include <sys/utsname.h>

KernelRecord readKernelRecord()
{
    KernelRecord record;
    struct utsname names;
    if (uname(&names) == 0) {
        record.sysname = names.sysname;
        record.machine = names.machine;
    }
    return record;
}
