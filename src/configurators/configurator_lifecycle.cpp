// The once-only lifecycle of every configurator: each step runs at most once,
// and a step taken out of order is a fault of the program.
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "configurators/system_specific_configurator.h"

namespace {

// The lines keep the numbers support has always seen for these faults.
const char* const lifecycleFile = "SystemSpecificConfigurator";
enum { configureTwiceLine = 30, preInstallTwiceLine = 37, checkUnconfiguredLine = 44 };

} // namespace

void SystemSpecificConfigurator::configure()
{
    if (configured)
        throw internalError(lifecycleFile, configureTwiceLine);
    doConfigureSystem();
    configured = true;
}

void SystemSpecificConfigurator::preInstall()
{
    if (preInstalled)
        throw internalError(lifecycleFile, preInstallTwiceLine);
    doPreInstall();
    preInstalled = true;
}

std::string SystemSpecificConfigurator::checkConfiguration()
{
    if (!configured)
        throw internalError(lifecycleFile, checkUnconfiguredLine);
    if (!checked) {
        checkText = doCheckConfiguration();
        checked = true;
    }
    return checkText;
}

void SystemSpecificConfigurator::restoreIfConfigured()
{
    // A configure that failed changed nothing the restore could know of.
    if (configured)
        restore();
}

Package* SystemSpecificConfigurator::findSystemPackage(const std::string& name)
{
    if (!configured)
        throw error(errkind::internal) << Messages::getMessage("err_sysconf_init");
    return lookupPackage(name);
}
