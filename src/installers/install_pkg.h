#ifndef BRIM_INSTALLERS_INSTALL_PKG_H
#define BRIM_INSTALLERS_INSTALL_PKG_H

#include <string>

#include "common/checked_pointer.h"
#include "installers/installer.h"

class PortsTreeState;
class SourceManager;

// The back end of FreeBSD, where packages are ports named by their origin
// ("category/name") under the configurator's ports tree. Resolution feeds the
// ports INDEX into the repository and runs the resolver, for the list the run
// reports and checks; installation takes the ports of the selected components
// afresh and installs them one by one, through the product tree's make target
// "dq-install" when the tree supports it, else through portupgrade.
//
// Same ownership, thread and failure rules as Installer. `ports_configurator`
// (the configurator seen through its narrow interface; null when the
// configurator is of another kind) and `source_manager` are plain links, never
// owned; a null one raises the checked pointer's internal error at first use.
// Sets BATCH (kept) and PACKAGE_BUILDING (around two ports) in the process
// environment.
//
// Every path and origin goes into the shell quoted where needed, and the shell
// execs the tool, so that a stop's SIGTERM reaches make or portupgrade; the
// stop error then passes on unchanged, never swallowed. portupgrade's log and
// results files go into a private directory made for the run under
// `tempDirectory` on first use, named in the log and kept after the run.
class InstallPkg : public Installer {
public:
    InstallPkg(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator,
               SourceManager* sources);

    // The bootstrapper packages and the selection (a list not empty before is
    // the internal error), the components' port options written, the indexes
    // rebuilt and read, then the resolver's result. Resolver errors pass unchanged.
    cpkgs_t& resolveAll() override;
    // Ports have no hold or downgrade checks: accepts any set.
    void checkPackageSet(const std::vector<std::string>& holdPatterns) override;
    // Work directories cleaned, the selection's ports installed between the
    // PREP and POST actions (neither when `systemOnly`), cleaned again. An
    // `error` of the ports step runs the pkgs failure actions and goes on; an
    // option-like origin is refused before the PREP actions.
    void install(bool systemOnly) override;
    // Installs each port of `list` in order (entries without '/' are not
    // ports and are skipped); an option-like origin is refused
    // (err_pkg_name_option) before anything runs. Stops at the first failing
    // one with err_port_inst, or with the runner's error and err_port_inst_exec
    // added.
    void installPackages(cpkgs_t& list, bool systemOnly) override;
    // Whether the tree supports "dq-install": its target "dq-install-check" in
    // the base component's first port exits 0. "Main component is empty!" when
    // that component has no packages; the runner's errors pass on.
    bool runInstallCheck();

    // The origin with every '/' replaced by '_'.
    static std::string resultsFileName(const std::string& origin);
    // The run's private directory for portupgrade's files, made (mode 0700) on
    // first call; err_mkdir when it cannot be.
    const std::string& runDirectory();

    checked_pointer<PortsTreeState> ports_configurator;
    checked_pointer<SourceManager> source_manager;
    // Where the run's private directory is made; tests point it elsewhere.
    std::string tempDirectory = "/tmp";

private:
    // Raises err_pkg_name_option for the first option-like origin among the
    // list's ports.
    static void refuseOptionLikeOrigins(const cpkgs_t& list);
    // The portupgrade command for one port, with its progress step reported.
    std::string portupgradeCommand(const Package& package, const std::string& origin, const std::string& args,
                                   bool systemOnly);
    std::string runDirectory_;
};

#endif
