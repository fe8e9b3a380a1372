#ifndef BRIM_INSTALLERS_INSTALL_YUM_H
#define BRIM_INSTALLERS_INSTALL_YUM_H

#include <set>
#include <string>

#include "installers/installer.h"

// The back end of systems served by yum: never calls yum itself but the helper
// script the yum configurator wrote, once in solve mode while resolving (to
// learn which installed packages yum would remove) and once in perform mode,
// which installs, upgrades and removes the whole set in one yum transaction.
// Same ownership, thread and failure rules as Installer.
//
// The configurator link must be a YumHelperState (null: the checked pointer's
// error; another kind: the internal error). Every word of the helper's command
// is quoted where the shell would read it otherwise. Neither helper run is
// ended by a stop request: yum's transaction is left to finish.
class InstallYum : public Installer {
public:
    InstallYum(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator);

    // The bootstrapper packages, then the packages and removers of the
    // requested component changes, then a remover for each package the
    // helper's solve run would remove. A failing run raises err_pkginst_yum and
    // is described in the error report.
    cpkgs_t& resolveAll() override;
    // The helper's perform run over `list`; a failure raises err_pkginst_yum or
    // the start's error with err_pkginst_yum_exec added, described in the
    // error report unless the run is being stopped.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // yum fetches the packages itself: nothing to do.
    void downloadPackages(bool systemOnly) override;
    // Nothing: the helper takes each name as the value of its own option.
    void refuseMisreadNames(const cpkgs_t&) const override {}

    typedef std::set<std::string> names_t;
    // Removers give the name they remove, every other package its own name.
    static void splitPackageNames(const cpkgs_t& list, names_t& installNames, names_t& removeNames);
    // HELPER [-e ID]... MODE -l LOG [-v] [-i NAME]... [-r NAME]...
    std::string helperCommand(const std::string& mode, const names_t& installNames,
                              const names_t& removeNames) const;

    // The log file named to the helper and the debug switch; the run's own
    // (Log::getFileName, Options' debug) unless a test sets them.
    std::string logFile;
    bool debug;
};

#endif
