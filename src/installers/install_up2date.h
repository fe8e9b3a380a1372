#ifndef BRIM_INSTALLERS_INSTALL_UP2DATE_H
#define BRIM_INSTALLERS_INSTALL_UP2DATE_H

#include <string>

#include "installers/installer.h"

// The back end of old RedHat systems served by up2date: hands the names of the
// packages the components ask for to "up2date-nox", which resolves and fetches
// them itself, in up to two runs (regular packages, then update and hotfix
// packages), between the PREP and POST actions. up2date-nox installs only:
// removals go with rpm before those runs. Same ownership, thread and
// failure rules as Installer.
//
// Every name goes into the command quoted where the shell would read it
// otherwise; a stop request reaches up2date-nox, which is waited for, never
// killed.
class InstallUp2date : public Installer {
public:
    InstallUp2date(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator);

    // The bootstrapper packages, then the packages of the requested component
    // changes; up2date resolves the rest. A list not empty before raises the
    // internal error.
    cpkgs_t& resolveAll() override;
    // PREP actions, the up2date runs, POST actions; downloads nothing and runs
    // no failure actions. An option-like name (err_pkg_name_option) is refused
    // before the PREP actions.
    void install(bool systemOnly) override;
    // Refuses an option-like name (err_pkg_name_option) before anything runs,
    // removes what the list's removers name with rpm (removePackages), then
    // runs up2date-nox for each non-empty group; a non-zero status raises
    // err_pkginst_up2date (the second group is then not tried), a run that
    // cannot be made err_pkginst_up2date_exec. Failures are described in the
    // error report unless the run is being stopped.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;

    // Which names packageNames takes.
    enum Selection { regularPackages = 1, updatePackages = 2 };
    // The names of the selected packages in list order, each quoted where
    // needed and followed by one blank; removers are left out. Raises
    // err_pkg_name_option for an option-like name of either selection.
    static std::string packageNames(const cpkgs_t& list, Selection selection);
    // Whether `name` belongs to the update and hotfix run.
    static bool isUpdatePackage(const std::string& name);

private:
    // The installed packages the list's removers name go with rpm, as in an
    // install group; its failures (described in the error report) go on and
    // no up2date-nox run follows.
    void removePackages(const cpkgs_t& list);
    // One up2date-nox run; the failure of either kind goes on as `error`.
    void runUp2date(const std::string& names);
};

#endif
