#include "main/pending_subsystems.h"

#include "run/self_upgrade.h"
#include "system/opsys.h"
#include "textui/wizard_driver.h"

void runTextWizard() { driver::work_interactive(Opsys()); }

void runNewerInstallerFromCache() { SelfUpgrade::runFromCacheIfNewer(); }
