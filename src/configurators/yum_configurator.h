#ifndef BRIM_CONFIGURATORS_YUM_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_YUM_CONFIGURATOR_H

#include <set>
#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "configurators/system_specific_configurator.h"
#include "installers/yum_helper_state.h"
#include "sources/source_sys_rpm.h"
#include "system/opsys.h"

class BuildTreeSource;
class Repository;
class SourceManager;

// The configurator of RPM systems served by yum: makes sure yum is usable and
// has its priorities plugin, names the product's package directories as
// disabled yum repositories for the length of a run, and writes the helper
// script through which the InstallYum back end has yum resolve and install.
//
// What it changes under `yumRoot`: etc/yum.repos.d/quillmate-sources.repo
// (0600, as its baseurls may carry the source's password; removed by restore()) and usr/local/hqt/bin/yum_install (0700, kept),
// both written whole through a temporary renamed over them; an upgraded yum
// and its priorities plugin stay. The commands run are yum, chcon and the
// helper as PATH and the root find them.
//
// Holds plain links to the run's SourceManager and Repository, which it never
// deletes. Used from the thread that drives the run; no lock. Errors are
// `error`.
class YumConfigurator : public SystemSpecificConfigurator, public YumHelperState {
public:
    // `root` is "/" in a run. The system is the detected one.
    YumConfigurator(const std::string& sourceLocation, SourceManager* sources, Repository* repository,
                    const std::string& root = "/");
    ~YumConfigurator() override;

    // doConfigureSystem again: the file is written anew for the current sources.
    void reconfigureSources() override;
    // A new InstallYum owned by the caller.
    Installer* createInstaller(ComponentManager* components) override;
    // What "yum info -- NAME" lists last, as a new RPMPackage owned by the
    // caller; null when yum knows no version or the lookup fails. An
    // option-like name raises err_pkg_name_option before yum runs.
    Package* lookupPackage(const std::string& name) override;
    // The priorities plugin, the repository file, the helper script, its
    // SELinux label and "yum clean all". A release id or location with a line
    // break raises `error` naming it before the file is touched; a failed
    // write raises err_filewrite1 or err_filewrite2. When the helper cannot be
    // written, the repository file and `repoIds` are put back as they were
    // before the pass, then the error goes on.
    void doConfigureSystem() override;
    // The helper's warnings about the system's repositories; never raises.
    std::string doCheckConfiguration() override;
    // Removes the repository file; one that cannot go raises err_rmfile2.
    void restore() override;

    std::string yumHelperPath() const override;
    const std::set<std::string>& yumRepoIds() const override { return repoIds; }

    // The readiness check: yum present and new enough, or installed and
    // upgraded from the catalogue's yum source when a build declares a
    // minimal version. Raises `error` when yum is missing or stays too old.
    void checkYum();
    // Without a declared minimal version: /usr/bin/yum must exist, and on
    // CentOS 5 yum must be 3.2.22 or later (upgraded with yum itself first).
    void checkYumVersion();
    // "yum -y install yum"; a failure only warns.
    void updateYum();
    // With a declared minimal version: installYumFromCatalogue when the
    // installed yum is missing or older.
    void checkYumMinimalVersion();
    // Installs or upgrades the product "yum" of the catalogue at the declared
    // source with run objects of its own, then has `sources` re-read the
    // installed packages. Leaves the run's parameters and saved answers alone.
    void installYumFromCatalogue(SourceManager& sources);

    // The whole repository file for the sources in the source manager's
    // order; `ids` gets the ids of its sections.
    std::string repositoryFileText(std::set<std::string>& ids) const;
    // "dist", "thirdparty" or "unkn".
    static const char* kindWord(char kind);
    // The "yum info" lines' version-release, empty when no version is listed.
    static std::string infoVersion(const std::vector<std::string>& lines);
    // "env LANG=C LC_ALL=C yum info -- NAME 2>/dev/null", the name quoted where needed.
    static std::string infoCommand(const std::string& name);

    // `relative` under yumRoot.
    std::string yumPath(const std::string& relative) const;

    // The installed-package list that installing yum from its catalogue keeps;
    // tests point it elsewhere.
    std::string systemPackagesCache = SourceSysRPM::defaultCacheFile;

    std::string sourceLocation;
    checked_pointer<SourceManager> sourceManager;
    checked_pointer<Repository> repository;
    std::set<std::string> repoIds;
    // Where yum's configuration and the helper live: "/" in a run, a temporary
    // directory in tests.
    std::string yumRoot;
    // The running system (CentOS 5 has the version rule).
    Opsys opsys;

private:
    void installPrioritiesPlugin();
    void writeHelperScript();
    // The repository file as it was before a pass: `earlier` again, or gone
    // when it did not exist. A failure is only logged: the pass's own error
    // is the one that goes on.
    void takeBackRepositoryFile(bool existed, const std::string& earlier);
};

#endif
