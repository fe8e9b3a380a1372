#include "sources/running_system_facts.h"

#include <ostream>

#include "common/log.h"
#include "system/opsys.h"

SystemFacts factsOfRunningSystem(const Opsys& system)
{
    SystemFacts facts;
    // This vendor's rpm is patched so that an obsolete does not reach a
    // package through a capability it merely provides.
    if (system.vendor() == "SuSE") {
        facts.obsoletesThroughProvides = false;
        LogRecord(2) << "Warning: SuSE have patched rpm so obsoletes to virtual provides doesn't work."
                     << " Both distributions' issue trackers have reports on the matter." << std::endl;
    }
    return facts;
}
