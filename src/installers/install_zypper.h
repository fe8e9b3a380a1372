#ifndef BRIM_INSTALLERS_INSTALL_ZYPPER_H
#define BRIM_INSTALLERS_INSTALL_ZYPPER_H

#include <memory>
#include <string>
#include <vector>

#include "installers/installer.h"

class TiXmlElement;

// The back end of SUSE systems: zypper resolves (a dry run with XML output,
// whose summary is read back into the install list) and installs everything in
// one run, between the PREP and POST actions. Dependency resolution is left to
// zypper. Same ownership, thread and failure rules as Installer; it owns the
// packages it adds from the dry run.
//
// Every name goes into the commands quoted where the shell would read it
// otherwise (a removal "-NAME" is one word). The dry run's output goes to a new
// private file in `tempDirectory`, kept for inspection only when the dry run
// or the installation failed, and then only until the next dry run. A stop
// request reaches zypper's install run as SIGTERM, and the run is waited for,
// never killed: zypper then ends once its rpm transaction is through.
class InstallZypper : public Installer {
public:
    InstallZypper(Repository* repository, ComponentManager* components, SystemPackageLookup* configurator);
    // Deletes the dry run's output file unless the dry run or the
    // installation failed (installers/zypper_output_file.h).
    ~InstallZypper() override;

    // The bootstrapper packages and the requested component changes, then what
    // zypper's dry run adds. A dry run that fails raises err_installation_stopped
    // after showing zypper's messages; unreadable XML passes tinybind's error on.
    cpkgs_t& resolveAll() override;
    // One zypper install run; a non-zero status raises err_pkginst_zypper, a run
    // that cannot be made err_pkginst_zypper_exec. Described in the error report
    // unless the run is being stopped. Status 106 (repositories skipped) after
    // which rpm's database shows the whole request done is only a warning that
    // names the skipped repositories.
    void installPackages(cpkgs_t& list, bool skipBuildPackages) override;
    // zypper fetches the packages itself.
    void downloadPackages(bool systemOnly) override;
    // Every name of `list` (a remover's before its "-") that zypper would
    // misread (packages/zypper_package_word.h) raises err_pkg_name_option.
    void refuseMisreadNames(const cpkgs_t& list) const override;

    // "-- ", then each package's name (a remover's: "-" and the removed name),
    // quoted where needed and followed by one blank. Raises err_pkg_name_option
    // when zypper would misread a name (a remover's before its "-").
    static std::string packageArguments(const cpkgs_t& list);
    // The dry-run and install commands for `list`.
    std::string dryRunCommand(const cpkgs_t& list) const;
    std::string installCommand(const cpkgs_t& list) const;

    // Reads the dry run's output file: with exit code 0 its summary goes into
    // the install list, otherwise zypper's explanation is shown and
    // err_installation_stopped raised. XML that is not well-formed or lacks the
    // "stream" root raises tinybind's error either way.
    void readDryRunOutput(const std::string& command, int exitCode);

    // zypper's exit code when it skipped repositories it could not read.
    static constexpr int repositoriesSkipped = 106;
    // Whether rpm's database holds every package of `list` and none that a
    // remover of it takes away; false when rpm cannot be asked.
    static bool requestDone(const cpkgs_t& list);

    // Which of the summary's lists are read, and as what.
    enum ListMode { installMode = 0, removeMode = 1 };
    // Appends to the install list what one list of the dry run's summary names.
    void addSolvables(TiXmlElement* summary, const std::string& listName, int mode);

    // Options' debug setting, copied at construction.
    bool debug;
    // Where the dry run's output file is made ("/tmp" in a run).
    std::string tempDirectory;
    // The dry run's output file; empty before the first dry run.
    std::string outputPath;
    bool installDone;
    // The output file stays for inspection: the dry run or the install failed.
    bool keepOutput;

private:
    // Runs the dry run into a new output file; returns zypper's exit code.
    int runDryRun(const std::string& command);
    // Shows zypper's messages of a failed dry run and raises.
    [[noreturn]] void failDryRun(TiXmlElement* root, const std::string& command, int exitCode);

    std::vector<std::unique_ptr<Package>> zypperPackages;
};

#endif
