#ifndef BRIM_CONFIGURATORS_BSD_PORTS_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_BSD_PORTS_CONFIGURATOR_H

#include <list>
#include <map>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "configurators/ports_netrc_file.h"
#include "configurators/ports_override.h"
#include "configurators/system_specific_configurator.h"
#include "installers/ports_tree_state.h"
#include "system/file_fetcher.h"

class ComponentManager;
class QuestionMaker;
class Repository;
class SourceManager;

// The configurator of FreeBSD: prepares the ports collection and the package
// tools for a run and creates the ports back end.
//
// Construction decides whether the catalogue's ports snapshot replaces the
// tree; configure removes unwanted packages, deploys the snapshot, tunes
// make.conf, installs the tool ports, updates the tree and its indexes,
// extracts the product's ports archives and installs the templates; a failing
// configure restores at once (the base restores only a configure that
// succeeded). Restore puts make.conf back, removes the run's netrc file and
// extraction directories; the tree, the include block and the written files
// stay. A source's login is in no file others can read, on no command line and
// in no variable: the sites given to the files and tools go without it, and
// the tools' fetch library finds it for the source's host alone in the run's
// netrc file (ports_netrc_file.h), which construction sweeps when a killed run
// left one.
//
// Fixed paths sit under `portsRoot` ("/" in a run, a temporary directory in
// tests); PORTSDIR and make's answers are taken as the system gives them. Every
// command runs through /bin/sh with each name and path quoted, and the shell
// execs the last program so that a stop's signal reaches it.
//
// Holds plain links to the run's Repository, ComponentManager and
// SourceManager, which it never deletes. Used from the thread that drives the
// run; no lock (template_root is process-wide and unguarded). Errors are `error`.
class BSDPortsConfigurator : public SystemSpecificConfigurator, public PortsTreeState {
public:
    // Without etc/localtime raises err_timezone_not_configured; a null
    // repository raises the internal error. Reads PORTSDIR or asks make for the
    // ports directory and decides whether the catalogue's snapshot replaces the
    // tree: a tree this installer did not deploy is kept when the operator says
    // so through `questions` (the console's; null in batch and web runs, which
    // keep it only when the override says so). The override is only read here.
    BSDPortsConfigurator(Repository* repository, ComponentManager* components, const PortsOverride& override,
                         SourceManager* sources, const FileFetcher& fetcher, QuestionMaker* questions = nullptr,
                         const std::string& root = "/");
    ~BSDPortsConfigurator() override;

    // make.conf and pkgtools.conf written again, then every product ports
    // archive extracted anew (fetched only when this run has not yet). An
    // extraction's error gets an err_prodports_install line; a fetch's passes
    // as it is.
    void reconfigureSources() override;
    Installer* createInstaller(ComponentManager* components) override;
    // The port of an origin (a name with '/'), read from its Makefile, as a new
    // PkgPackage owned by the caller; null for other names. An option-like
    // origin raises err_pkg_name_option.
    Package* lookupPackage(const std::string& name) override;
    void doConfigureSystem() override;
    // Cleans the product's ports, then runs all-conflicts and product-pre-cmd
    // in the main port (the base component's first package). A base component
    // without packages fails first, with no codes set; a stop passes on.
    void doPreInstall() override;
    // Best effort: make.conf put back, the run's netrc file removed, the
    // run's extraction directories and the package databases deleted, then
    // the leftovers of killed runs. Each failure
    // is logged and the rest goes on; only an unreadable portsdir raises
    // (err_opendir).
    void restore() override;

    // The web interface's choices: a non-empty archive replaces ports_tarball;
    // cvsup_host and distfiles are taken even when empty; portsdir only while
    // the current one does not exist.
    void applyOverride(const PortsOverride& override);

    // Port and package operations, and the ports archives
    // Installs a port ("category/name") unless an installed package of its
    // short name is as new: first its binary package (pkg_add -r from the
    // updates site), then by building it. A stop is passed on, and so is an
    // option-like package name (err_pkg_name_option, neither installed nor
    // built); other failures of the binary step fall back to the build, whose
    // error passes on.
    void installPort(const std::string& origin);
    // Runs "make TARGET" in the port's directory when it exists; a non-zero exit
    // is only a warning; a failure to run it gets an install_error line.
    void runMakeTarget(const std::string& origin, const std::string& target);
    // Deletes and installs the product's ports-common port again when the tree
    // has it; sets ports_common_installed. Raises err_inst_shpkg.
    void reinstallPortsCommon();
    // The portupgrade port the tree holds; err_pupgr_no_port without one.
    std::string portupgradeOrigin() const;
    bool portupgradeInstalled();
    // Untars `archive` into a fresh "tmp_extract_ports_" directory of portsdir
    // (named in `directory`, kept for the templates) and merges its ports tree
    // into portsdir. Raises `error` (err_no_portbal, err_unpack_noports, ...).
    void extractPortsTarball(const std::string& archive, std::string& directory);
    // Deploys the system snapshot at `location` (a path or a URL; "" does
    // nothing): a portsdir ending in "/ports" is replaced whole, and only once
    // the new tree is complete; else the snapshot is merged. err_sysports_install.
    void deploySystemPorts(const std::string& location);
    // Fetches and merges every product ports archive. err_prodports_install.
    void deployProductPorts();
    // Fetches the product ports archive at `location` (unless `fetchAgain` is
    // false and this run has it already) and extracts it into a new directory
    // of extracted_product. An extraction's error gets an err_prodports_install
    // line; a fetch's passes as it is.
    void deployProductArchive(const std::string& location, bool fetchAgain);
    // Removes the extraction directories that killed runs left in portsdir and
    // beside it (a tree left between its old and new place is put back first).
    // err_opendir when portsdir cannot be read.
    void removeOrphanedExtractions();

    // PORTSDIR, else make's PORTSDIR, else usr/ports under the root; without
    // trailing '/'. Never raises.
    std::string getPortsDir() const;
    // What "make -V NAME" reports in `directory` (the root when it is empty or
    // missing): the first output line, empty when make prints nothing or fails.
    // Never raises.
    std::string getMakeVar(const std::string& directory, const std::string& name) const;

    // portsdir holds a Makefile that is not a directory.
    bool hasPortsTree() const;
    // The last snapshot date line of portsdir/UPDATING; "" without one.
    std::string getPortsDate() const;
    // Points every site of a blank-separated list into ${DIST_SUBDIR}; a
    // malformed quoted text raises err_spsepval.
    static void normaliseMasterSites(std::string& text);
    // Makes a text literal as the replacement of a sed "s" command: '&', '/',
    // '\' and line breaks get a '\' before them.
    static void escapeForSed(std::string& text);
    // True when the stamp `name` is missing, older than `seconds`, or not
    // root's own regular file (it is then never followed). Other failures to
    // read it raise an `error` without text or codes.
    bool isStampOlder(const std::string& name, long seconds) const;
    // Replaces the stamp with a fresh empty 0600 file as an entry, whatever
    // stood there; raises an `error` without text or codes when it cannot.
    void touchStamp(const std::string& name) const;
    // Where the template `name` ("/local/etc/...") is: under usr when
    // ports-common was installed in this run and holds it, else in the
    // product's extracted ports archive. Raises `error` (repository) when none
    // is found.
    std::string getTemplatePath(const std::string& name);

    // What the ports back end reads and calls
    const std::string& portsDirectory() const override { return portsdir; }
    void preInstall() override { SystemSpecificConfigurator::preInstall(); }

    // Port options, indexes, tool ports and clean-up
    // Adds the OPTIONS defaults that make reports for the port in `directory`
    // (values in lower case); a failed read keeps what was added before it and
    // logs a warning. Never raises, except the stop error.
    void readDefaultPortOptions(const std::string& directory, PortOptions& options) const;
    // Writes each existing port's options file: its defaults overlaid with the
    // requested values. A port's failure is a warning; only a stop raises.
    void setPortsOptions(const std::map<std::string, PortOptions>& requested) override;
    // The ports index file: make's INDEXFILE when it exists, else the first of
    // INDEX-7, INDEX-6, INDEX-5, INDEX in portsdir. Kept process-wide in
    // index_file, which only a find overwrites. Never raises.
    const std::string& findIndexFile() override;
    // Deletes portupgrade's package database and the index database; deletion
    // errors pass on.
    void removePackageDatabases();
    // Downloads the index with portsdb, else builds it with make, at most once
    // an hour, unless the snapshot brought its own. Tool errors pass on.
    void updateSystemPortsIndex();
    // Adds the product's ports to the index; make's error passes on.
    void indexProductPorts();
    // Rebuilds portupgrade's binary index and package database; failures are
    // warnings, only a stop raises.
    void updateBinaryIndex();
    void updateIndexes() override;
    // pkg_delete for each name, whether or not it is installed; only a stop raises.
    void removePackages(const std::vector<std::string>& names);
    // Switches to the perl from ports when use.perl exists; only a stop raises.
    void usePortPerl();
    // make clean in the product's ports; only a stop raises.
    void cleanWorkDirs() override;
    // Upgrades an installed portupgrade older than 2.2.2.0 from the tree
    // (portupgrade -P, then the package databases deleted); nothing when none is
    // installed. err_pupgr_port_old when the tree's is older too; errors of the
    // port's read, the tool and the deletion pass on, a stop among them.
    void checkPortupgradeVersion();
    // The index file that findIndexFile found last, for the process.
    static std::string index_file;

    // make.conf and the make include files
    // Puts etc/make.conf.qmbackup back over etc/make.conf (a rename); never
    // raises, a failure is a warning in the log.
    void restore_make_conf();
    // Cuts old blocks out of make.conf, appends the include block once, keeps
    // the backup, then appends the run's variable lines and sets MASTER_SITES
    // and MASTER_SITE_OVERRIDE, and writes the sources' logins for the tools'
    // fetches (site_login). Every value and login is checked before a file
    // changes; a value with a line break is refused (a make line of its own
    // would run), and so is a login the netrc file cannot hold.
    void prepareMakeConf();
    // Copy the templates to usr/local/etc/make.conf and
    // usr/share/mk/orvane.install.mk, replaced whole, unless the template is
    // already the target.
    void installMakeConfTemplate();
    void installOrvaneInstallMk();
    // Refuses a value with a line break, naming the setting it came from.
    static void refuseLineBreak(const std::string& setting, const std::string& value);

    // pkgtools.conf, supfile and the cvsup update
    // Writes usr/local/etc/pkgtools.conf.dravik from its template (replaced
    // whole, so a failure leaves the old file) and points PKGTOOLS_CONF at it.
    void preparePkgtoolsConf();
    // The PKG_SITES array's text, each site a Ruby literal.
    std::string pkgSitesArray() const;
    // The sites the system's pkgtools configuration lists; empty when ruby
    // cannot tell.
    std::vector<std::string> pkgSites() const;
    // Fills the supfile template's host, prefix and date with sed into
    // usr/local/etc/supfile (replaced whole).
    void createSupfile();
    // Runs cvsup over the supfile; a stop ends it and passes on.
    void runCvsup();

    // The configure steps in their order; a failure leaves the caller to
    // restore.
    void prepareTreeAndTools();
    // Sets ports_tarball at construction (see the constructor).
    void chooseSnapshot(const PortsOverride& override, QuestionMaker* questions);

    // `relative` under portsRoot.
    std::string rootPath(const std::string& relative) const;
    // The stamp file of `name`.
    std::string stampPath(const std::string& name) const;

    checked_pointer<Repository> repository;
    std::string ports_tarball;
    std::string distfiles;
    std::string cvsup_host;
    std::string portsdir;
    std::string system_ports_archive;
    std::string system_ports_tmpdir;
    std::list<std::string> extracted_product;
    std::map<std::string, std::string> downloaded_archives;
    bool ports_common_installed;
    bool system_ports_current;
    ComponentManager* component_manager;
    checked_pointer<SourceManager> source_manager;
    FileFetcher fetcher;
    // The sources' logins for their own hosts, from prepareMakeConf to restore.
    PortsNetrcFile site_login;

    // Where the fixed paths live: "/" in a run.
    std::string portsRoot;

    // The directory of the product's ports archive that holds the templates;
    // found once per process and kept while it exists.
    static std::string template_root;
};

#endif
