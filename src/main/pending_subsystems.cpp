#include "main/pending_subsystems.h"

#include "common/error.h"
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

int runMissingWebFront(int, const std::string&)
{
    try {
        missing("the web front end", __LINE__);
    } catch (const error& e) {
        LogRecord(0) << e.getText();
    }
    return 1;
}

void runNewerInstallerFromCache() { SelfUpgrade::runFromCacheIfNewer(); }
