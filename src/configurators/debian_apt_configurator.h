#ifndef BRIM_CONFIGURATORS_DEBIAN_APT_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_DEBIAN_APT_CONFIGURATOR_H

#include <string>
#include <vector>

#include "configurators/apt_auth_file.h"

#include "configurators/system_specific_configurator.h"
#include "installers/apt_source_state.h"
#include "system/opsys.h"

class Repository;
class SourceManager;

// The configurator of Debian and Ubuntu: points APT at the product's package
// repositories for the length of a run and takes them away again.
//
// What it changes under `aptRoot`: a marked block appended to
// etc/apt/sources.list (the original kept as sources.list.qm_back), or the file
// etc/apt/sources.list.d/50dq_quillmate.list when there is no sources.list; with
// a keyring setting also etc/apt/keyrings/50dq_quillmate.gpg (.asc for an armored
// key). A source location with a password keeps it where root alone reads it:
// in etc/apt/auth.conf.d/50dq_quillmate.conf (0600), the lines without it, where
// the installed APT reads that directory (1.8 and later); otherwise the lines
// go whole into the own list file, then 0600, also beside a sources.list. A
// login that such a line cannot carry, and an ftp:// location where APT's ftp
// method is off, are refused before anything is written (`error`, user). Every
// file is written through a temporary file renamed over it, and
// restore() leaves the configuration byte for byte as it found it. A configure
// that fails undoes what it had changed before the error goes on.
//
// Holds plain links to the run's SourceManager and Repository, which it never
// deletes. Used from the thread that drives the run; no lock. It sets
// http_proxy, LC_ALL and LANG in the process's own environment. Errors are
// `error`.
class DebianAPTConfigurator : public SystemSpecificConfigurator, public AptSourceState {
public:
    // The component manager is accepted and ignored, as the configurator choice
    // passes it. The proxy and the keyring setting are taken from Options, the
    // system from the detected one.
    DebianAPTConfigurator(const std::string& location, ComponentManager* unused, SourceManager* sources,
                          Repository* repository);
    // Restores nothing: the holder's restoreIfConfigured does.
    ~DebianAPTConfigurator() override;

    // addSources, then "apt-get update" with its output logged.
    void reconfigureSources() override;
    // A new InstallDeb owned by the caller.
    Installer* createInstaller(ComponentManager* components) override;
    // What "apt-cache policy NAME" names as the candidate, as a new DebPackage
    // owned by the caller, or null. Leaves LC_ALL and LANG set to "C".
    Package* lookupPackage(const std::string& name) override;
    // setHttpProxy, addSources, "apt-get update", checkSourceForCurrentRelease.
    void doConfigureSystem() override;
    void restore() override;
    bool cdromSourceSeen() const override;

    // The "deb" line of one APT source record (see aptSourceLine).
    std::string getSourceLine(const std::string& apt_repository, const std::string& apt_source,
                              const std::string& productDirectory) const;
    void addSources();
    // Moves a saved sources.list back over the current one.
    void restoreSourcesListBackup();
    // Runs "apt-get update"; a non-zero exit is only a warning in the log.
    int aptGetUpdate(bool logOutput);
    // http_proxy for the APT commands, credentials percent-encoded; never logged.
    void setHttpProxy();
    // Raises `error` when no APT source serves the running release.
    void checkSourceForCurrentRelease();

    // `relative` under aptRoot.
    std::string aptPath(const std::string& relative) const;

    SourceManager* sources;
    bool sourcesListModified;
    bool apt_conf_d_used;
    std::string location;
    bool cdromSourceSeen_;
    Repository* repository;

    // Where the APT configuration lives: "/" in a run, a temporary directory in
    // tests. The commands run are the APT tools on PATH either way.
    std::string aptRoot;
    // The running system (vendor and version decide the source lines and the
    // release check).
    Opsys opsys;
    // The operator's keyring for the product repositories (APT_KEYRING); empty
    // leaves the lines without a signed-by option.
    std::string keyringSource;
    std::string proxyHost;
    int proxyPort;
    std::string proxyUser;
    std::string proxyPassword;

    // The keyring copy as APT sees it ("/etc/apt/keyrings/..."), empty when none
    // is in place; and whether this run created its directory.
    std::string keyringInstalled;
    bool keyringDirCreated;
    // Whether this run wrote the auth file, and created its directory.
    bool authFileUsed;
    bool authDirCreated;

private:
    // Copies keyringSource into place; sets keyringInstalled.
    void installKeyring();
    void removeKeyring();
    // The installed apt's version as the repository has it; "" when unknown.
    std::string installedAptVersion() const;
    // How the installed APT reads the files of etc/apt/auth.conf.d; none when
    // it is not known.
    AptAuthForm aptAuthForm() const;
    // Raises `error` when the location is an ftp:// one and APT's ftp method
    // is switched off or missing (asks apt-config).
    void refuseFtpWithoutMethod() const;
    // The product's "deb" lines with the repositories under `lineLocation`.
    std::vector<std::string> sourceLines(const std::string& lineLocation) const;
    // Writes the auth file (0600) with `text`; sets authFileUsed.
    void installAuthFile(const std::string& text);
    void removeAuthFile();
    // Removes the temporaries of the keyring copy, of the own list file and of
    // the auth file, and the auth file and the own list file themselves, that
    // an interrupted run left; configure runs hold the installer lock.
    void removeStaleTemporaries();
    // The path the lines name for the keyring, decided by its content.
    std::string keyringTarget() const;
    // Takes back whatever addSources changed, every step tried even when one
    // fails; a restored sources.list is followed by "apt-get update". With
    // `passErrors` the first failure is raised at the end, else only logged.
    void undoSources(bool passErrors);
};

#endif
