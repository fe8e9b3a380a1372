#include "run/installation_steps.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "microupdates/micro_update_manager.h"
#include "params/param_manager.h"
#include "progress/cancellation.h"
#include "run/error_report.h"
#include "run/installer_assembly.h"
#include "run/interrupted_run_resume.h"
#include "run/run_record_keeper.h"

std::unique_ptr<Installer> createRunInstaller(Repository& repository, ComponentManager& components,
                                              SystemSpecificConfigurator* configurator, StageActions& stageActions,
                                              const Opsys& system)
{
    // Whatever the face did with the requests since, what the taken-up run
    // owes ends the same way: its actions for what stays installed.
    settleRecordedRequests(components);
    std::unique_ptr<Installer> installer =
        createInstaller(&repository, &components, configurator, &stageActions, system);
    if (!installer)
        throw error(errkind::internal) << "No installer back end fits the product's packages.";
    return installer;
}

bool resolveRunPackages(Installer& installer, MicroUpdateManager& microUpdates)
{
    // A run that takes up an interrupted one still has its actions and
    // micro-updates to do when every package is there.
    if (installer.resolveAll().empty() && !RunRecordKeeper::resumesAny())
        return false;
    microUpdates.setForceReinstall();
    return true;
}

void installRun(ParamManager& params, Installer& installer, MicroUpdateManager& microUpdates,
                const BuildManager& catalogue, Repository& repository, bool systemOnly)
{
    params.exportToFiles();
    installResolvedRun(installer, microUpdates, catalogue, repository, systemOnly);
}

void installResolvedRun(Installer& installer, MicroUpdateManager& microUpdates, const BuildManager& catalogue,
                        Repository& repository, bool systemOnly)
{
    ErrorReport::installUtility();
    // Setting up the sender swallows its failures, a stop among them; once a
    // stop is raised no check point throws again, so it is raised here.
    if (cancellation::isStopped())
        throw error(error::e_user, error::r_again, error::s_unsure, error::su_none)
            << Messages::getMessage("user_canceled");
    try {
        installer.install(systemOnly);
        microUpdates.cleanInstalledMUDB(&catalogue);
        microUpdates.installPatches(&installer, &repository);
    } catch (...) {
        RunRecordKeeper::leave();
        throw;
    }
    RunRecordKeeper::stepDone("micro-updates");
    RunRecordKeeper::finish();
    LogRecord(0) << Messages::getMessage("install_ok") << std::endl;
}
