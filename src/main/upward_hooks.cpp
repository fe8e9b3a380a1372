#include "main/upward_hooks.h"

#include "catalogue/catalogue_hooks.h"
#include "sources/source_sys_std.h"

void installUpwardHooks()
{
    cataloguehooks::stdProductVersion().install(&SourceSysStd::getStdProductVersion);
}
