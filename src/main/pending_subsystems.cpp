#include "main/pending_subsystems.h"

#include "common/missing_subsystem.h"
#include "common/log.h"
#include "run/self_upgrade.h"
#include "system/opsys.h"
#include "textui/wizard_driver.h"

namespace {

[[noreturn]] void missing(const char* what, int line)
{
    throwMissingSubsystem(what, __FILE__, line);
}

} // namespace

void runTextWizard() { driver::work_interactive(Opsys()); }
void runWebInterface() { missing("the web interface", __LINE__); }

void makeWebSecret() { missing("the web interface launcher", __LINE__); }


void runNewerInstallerFromCache() { SelfUpgrade::runFromCacheIfNewer(); }
