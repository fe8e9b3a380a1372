#ifndef BRIM_CONFIGURATORS_ZYPPER_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_ZYPPER_CONFIGURATOR_H

#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "common/checked_pointer.h"
#include "common/error.h"
#include "configurators/system_specific_configurator.h"
#include "configurators/zypper_login_path.h"
#include "configurators/zypper_repo_file.h"

class BuildTreeSource;
class Repository;
class SourceManager;

// The configurator of SUSE systems: registers the product's package
// directories of a run as zypper repositories (RELEASE-dist, RELEASE-thirdparty)
// and removes them again at its end, writes the vendor file that makes zypper
// take the maker's two vendor names as one (it stays), and looks packages up
// through "zypper info".
//
// Ids and locations go into the commands quoted where the shell would read them
// otherwise; one with a line break is refused before zypper sees it. A
// location's password never reaches a command line or the log: it waits in a
// root-only credentials file for the run, or, for a zypper older than 1.0 (or
// of unknown version), in the alias's repository file, written here root's
// alone instead of by "zypper addrepo". A pass that fails removes the
// repositories it added before its error goes on. An operator's repository
// under one of the product's aliases is set aside while the product's has the
// alias and put back, byte for byte, when it goes. Before the first pass
// adds anything, the repository and credentials files an earlier run of the
// product left go, known by the product's marks, never by their URL.
//
// Holds plain links to the run's SourceManager and Repository, which it never
// deletes. Used from the thread that drives the run; no lock. Every zypper
// command runs to its end in a child shell. Errors are `error`.
class ZypperConfigurator : public SystemSpecificConfigurator {
public:
    // One repository this configurator added to zypper.
    struct Repo {
        // Adds it ("zypper addrepo"), after a failure once more with a removal
        // in between, and checks that zypper lists it then (zypper's add exits
        // 0 also when it could write nothing). A password of `location` goes
        // into a root-only credentials file in `credentialsDir` that the URL
        // zypper gets names instead; with `loginPath` ownRepoFile (a zypper
        // without "?credentials=") the alias's file in `reposDir` is written
        // here instead, root's alone, with the whole location, after a
        // "zypper removerepo" of an alias zypper lists already. When the
        // alias's file in `reposDir` names another URL, that repository is the operator's: its file is kept in
        // `other` before the removal. When the add fails, what it left (the
        // alias's file, the credentials) goes and the operator's file is put
        // back; a repository still not listed raises err_zypper_repo_not_added
        // (err_zypper_repo_not_added_no_space when the file system of
        // `reposDir` is full), a failed removal its error with a part
        // err_addrepo_zypper.
        Repo(const std::string& id, const std::string& location,
             const std::string& reposDir = "/etc/zypp/repos.d",
             const std::string& credentialsDir = "/etc/zypp/credentials.d",
             ZypperLoginPath loginPath = ZypperLoginPath::credentialsFile);
        // "zypper removerepo", then the alias's file removed when zypper left
        // it (a regular file of the alias alone), the credentials file
        // removed and the operator's file put back; the removal's status is
        // not looked at, but a command ended by a signal or exiting 255
        // raises, and so does a file that cannot be put back.
        void remove() const;

        std::string id;
        // The URL zypper was given: the location without its password; in a
        // repository file written here, the whole location. Never logged.
        std::string url;
        std::string reposDir;
        // The credentials file written for it; empty when none.
        std::string credentialsFile;
        // The operator's repository file this one displaced; null when none.
        std::unique_ptr<OtherRepoFile> other;

    private:
        // The add with its one retry; true when zypper lists the alias after
        // an add that exited 0. `saved` gets the operator's file set aside.
        bool add(std::unique_ptr<OtherRepoFile>& saved) const;
        // The alias's file written here, in place of an alias zypper lists
        // already (an operator's file set aside into `saved`); true when
        // zypper lists it then.
        bool writeOwnFile(std::unique_ptr<OtherRepoFile>& saved) const;
        // Takes the alias away so that it can be added again; an operator's
        // own file under it goes to `saved`, to be put back. err_addrepo_zypper.
        void clearAlias(std::unique_ptr<OtherRepoFile>& saved) const;
        // Takes away what a failed add left and puts `saved` back.
        void dropLeftovers(const OtherRepoFile* saved) const;
        // Puts `saved` back when the removal took it; a failure is logged.
        static void putBackIfGone(const OtherRepoFile* saved);
    };

    // The source location is accepted and unused: the sources name their own.
    ZypperConfigurator(const std::string& sourceLocation, SourceManager* sources, Repository* repository);
    // Removes nothing: the holder's restoreIfConfigured does.
    ~ZypperConfigurator() override;

    // Raises err_zypper_not_found without `zypperProgram`, and
    // err_zypper_version_unsupported when the installed zypper package is older
    // than 0.11.6. Changes nothing.
    void checkZypper();

    // doConfigureSystem again.
    void reconfigureSources() override;
    // A new InstallZypper owned by the caller.
    Installer* createInstaller(ComponentManager* components) override;
    // An RPMPackage (owned by the caller) of the version "zypper info NAME"
    // reports, or null when it reports none or fails.
    Package* lookupPackage(const std::string& name) override;
    // The vendor file, then the repositories of the current sources: new ones
    // added, those of sources gone removed.
    void doConfigureSystem() override;
    // Removes every repository added, trying each; the first failure goes on
    // once all were tried.
    void restore() override;

    // The zypper commands, with `id` and `location` quoted where needed.
    static std::string addCommand(const std::string& id, const std::string& location);
    static std::string removeCommand(const std::string& id);
    static std::string infoCommand(const std::string& name);
    // The repository id of a source: its release id, "-" and dist, thirdparty
    // or unkn by its kind. A release id with a line break raises `error`.
    static std::string repoId(const BuildTreeSource& source);
    // The version a "zypper info" output names (its last "Version" line), or "".
    static std::string versionFromInfo(const std::vector<std::string>& lines);

    checked_pointer<SourceManager> sources;
    checked_pointer<Repository> repository;
    // Added and not removed yet, in the order added; no two with one id.
    std::vector<boost::shared_ptr<Repo>> repos;

    // Fixed paths; tests point them into a temporary directory.
    std::string zypperProgram;
    std::string vendorFile;
    std::string reposDir;
    std::string credentialsDir;

private:
    void writeVendorFile() const;
    // Removes the repository and credentials files that a run of the product
    // left (known by the product's marks, configurators/zypper_product_files.h)
    // before this run adds any: a killed run's login must not stay, nor pass
    // for the operator's. Failures are logged.
    void removeStaleFiles();
    bool staleFilesRemoved = false;
    // Makes the credentials directory for `location` when it holds a
    // password and the directory is missing; noted for dropCredentialsDir.
    void prepareCredentialsDir(const std::string& location);
    // Removes the credentials directory this configurator made once no
    // repository is left; a directory with other files stays.
    void dropCredentialsDir();
    bool madeCredentialsDir = false;
    // How a login reaches zypper: asked of zypper once, at the first location
    // with a password.
    ZypperLoginPath loginPath();
    std::string zypperVersion;
    bool zypperVersionAsked = false;

    // Removes the repositories of `doomed` from zypper and from `repos`, trying
    // each; one that fails stays listed. False, with the first failure in
    // `first`, when any failed.
    bool removeRepos(const std::vector<boost::shared_ptr<Repo>>& doomed, error& first);
};

#endif
