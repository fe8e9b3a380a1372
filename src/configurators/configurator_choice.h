#ifndef BRIM_CONFIGURATORS_CONFIGURATOR_CHOICE_H
#define BRIM_CONFIGURATORS_CONFIGURATOR_CHOICE_H

#include <memory>
#include <string>

#include "configurators/system_specific_configurator.h"

class ComponentManager;
class FileFetcher;
class Opsys;
class QuestionMaker;
struct PortsOverride;
class Repository;
class SourceManager;

// Set once a FreeBSD run finds a panel older than 8.1 installed: the batch run
// and the text wizard then mark every panel component as required. Never
// cleared; process-wide, written and read by the driving thread.
extern bool upgradeAllPanelComponents;

// Picks the package manager the run works through, from the options
// (ALLOW_TO_USE_UP2DATE, USE_YUM), whether the product build offers repository
// metadata (`sources`), the running `system` and the kind of the base
// component's first package, and builds its configurator: a new object owned
// by the caller, or null when the run uses none (the back end then follows
// from the product's packages). When those inputs differ from the last
// choice's, the kept configuration warning is discarded.
//
// up2date serves when the RHN check finds the system registered under `root`
// ("/" in a run) and the system is a RedHat release before 5; a chosen yum is
// checked (checkYum, once more after a first failure that is not a stop), and
// so is a chosen zypper (checkZypper). The FreeBSD ports configurator gets the
// run's `fetcher`, the web interface's `override` (an empty record from the
// other drivers) and `questions`, the console's dialog factory (null in batch
// and web runs). The fixed paths of all of them lie under `root`.
//
// Errors: err_no_pkg_local_src (a FreeBSD product from a local path),
// err_empty_comp (a base component without packages), a broken panel version
// file (err_bad_prodverfile), and those of the chosen configurator's
// constructor and check; nothing is built then. The links are not owned and
// must outlive the configurator.
std::unique_ptr<SystemSpecificConfigurator>
createSystemConfigurator(Repository* repository, const FileFetcher* fetcher, const std::string& location,
                         ComponentManager* components, const PortsOverride* override, SourceManager* sources,
                         const Opsys& system, QuestionMaker* questions = nullptr, const std::string& root = "/");

#endif
