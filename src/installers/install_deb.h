#ifndef BRIM_INSTALLERS_INSTALL_DEB_H
#define BRIM_INSTALLERS_INSTALL_DEB_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "installers/installer.h"

class AptSourceState;

// The back end of Debian and Ubuntu: apt-get resolves (a dry run) and installs
// the whole list in one run. Same ownership, thread and failure rules as
// Installer; `aptState` is the configurator that made it, not owned. Packages
// that only the dry run names are owned here, the rest by the repository.
//
// Every name and path that goes into a shell command is quoted; apt-get gets no
// option that lets it take packages it cannot verify.
class InstallDeb : public Installer {
public:
    // `configurator` must also be an AptSourceState (the APT configurator), else
    // err_deb_initobj; `aptGetPath` must exist, else err_no_apt.
    InstallDeb(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator,
               const std::string& aptGetPath = "/usr/bin/apt-get");
    cpkgs_t& resolveAll() override;
    // One apt-get run over the list. When apt-get refuses because dpkg was
    // interrupted, the error (err_dpkg_interrupted) names the packages that dpkg
    // left unconfigured and the command "dpkg --configure -a", which is left to
    // the operator: it configures every pending package, not only the list's.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // Nothing to fetch: apt-get downloads while it installs.
    void downloadPackages(bool systemOnly) override;
    // Nothing here: apt-get gets no "rpm -e", and its words keep their own rules.
    void refuseMisreadNames(const cpkgs_t&) const override {}

    // The apt-get command up to its operation, ending in the target release.
    std::string aptGetCommand();
    // apt-get's package arguments for `list`, each quoted and followed by one
    // blank: name=version for product builds (left out when
    // `skipBuildPackages`), name- for removals, name:arch for a package the dry
    // run named with its architecture, else the name.
    std::string packageArgs(const cpkgs_t& list, bool skipBuildPackages) const;
    // Pre-seeds debconf with the licence answers of the old Java packages,
    // through a private temporary file in `tempDirectory` that is removed again.
    void setJavaDebconfSelections();

    checked_pointer<AptSourceState> aptState;
    // Machine paths, so that tests can point them elsewhere.
    std::string tempDirectory = "/tmp";
    std::string dpkgAdminDirectory = "/var/lib/dpkg";
    std::string aptSourcesList = "/etc/apt/sources.list";

private:
    // Reads one dry-run output line into the install list.
    void takeDryRunLine(const std::string& line);
    // The report of a failed dry run; throws err_installation_stopped.
    [[noreturn]] void failDryRun(const error& cause, const std::string& command, const std::string& output);

    // The operating-system packages that only the dry run named.
    std::vector<std::unique_ptr<Package>> aptPackages;
    // Those of them that the dry run named with an architecture ("libx:i386"),
    // which apt-get install must be given too.
    std::set<const Package*> archQualified;
};

#endif
