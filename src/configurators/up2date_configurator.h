#ifndef BRIM_CONFIGURATORS_UP2DATE_CONFIGURATOR_H
#define BRIM_CONFIGURATORS_UP2DATE_CONFIGURATOR_H

#include <string>
#include <vector>

#include "common/checked_pointer.h"
#include "configurators/system_specific_configurator.h"
#include "system/opsys.h"

class BuildTreeSource;
class Repository;
class SourceManager;

// The configurator of old RedHat systems served by up2date: adjusts up2date's
// settings through a Python script, and appends the product's package
// directories to up2date's sources file for the length of a run.
//
// What it changes under `rhnRoot`: etc/sysconfig/rhn/sources gets a marked
// block (the original kept as sources.qmback, put back by restore() and by the
// next constructor after an interrupted run) and is 0600 while it holds the
// block, whose locations may carry the source's password. Where there was no
// sources file, the one made for the block is noted in sources.qmcreated (0600,
// the digests of the run's lines), and restore() or the next constructor takes
// those lines out again: the file goes when nothing else was written to it,
// else the other lines stay in it with its mode. etc/sysconfig/rhn/up2date is
// changed by the script and stays so. The sources file is written through a
// temporary renamed over it. The script goes to a new private file in
// `tempDirectory` that is removed after its run.
//
// Holds plain links to the run's SourceManager and Repository, which it never
// deletes. Used from the thread that drives the run; no lock. Errors are
// `error`; those of a configure gain err_up2date_configure_failed as their
// outermost line.
class Up2dateConfigurator : public SystemSpecificConfigurator {
public:
    // `root` is "/" in a run. Undoes what an interrupted run left in the
    // sources file (restoreSources); its file errors pass on. The system is
    // the detected one, the debug setting that of Options.
    Up2dateConfigurator(const std::string& sourceLocation, SourceManager* sources, Repository* repository,
                        const std::string& root = "/");
    // Restores nothing: the holder's restoreIfConfigured does.
    ~Up2dateConfigurator() override;

    // restoreSources, then doConfigureSystem again, so the file holds one block.
    void reconfigureSources() override;
    // A new InstallUp2date owned by the caller.
    Installer* createInstaller(ComponentManager* components) override;
    // up2date is never asked: always null.
    Package* lookupPackage(const std::string& name) override;
    // The script, then the block of the missing source lines. When the block
    // cannot be written, the backup taken for it goes before the error does.
    void doConfigureSystem() override;
    void restore() override;

    // Moves a backup of the sources file back over it, or takes the run's
    // lines out of a sources file the run made (restoreCreatedSources);
    // nothing without either.
    void restoreSources();
    // Where sources.qmcreated notes a sources file the run made: the lines
    // recorded there go out of it, the whole file when only blanks are left,
    // then the record. File errors pass on.
    void restoreCreatedSources();
    // Writes the script to a new private file, runs it (configureCommand) with
    // its status checked, and removes it.
    void runConfigureScript();
    // "python SCRIPT", then " skip-dummy-selinux" unless the system is a
    // container ("qv"), then " debug" with the debug setting.
    std::string configureCommand(const std::string& scriptPath) const;
    // The lines for up2date's sources file, in the source manager's order: one
    // per update-server source of kind 'b' or 't', none for updates ('u') or
    // other sources. A release id or location with a line break raises `error`
    // naming it.
    std::vector<std::string> sourceLines() const;
    // "dir" or "yum", the label RELEASE-KIND-rpms and the location.
    std::string sourceLine(const BuildTreeSource& source) const;

    // `relative` under rhnRoot.
    std::string rhnPath(const std::string& relative) const;

    std::string sourceLocation;
    checked_pointer<SourceManager> sourceManager;
    Repository* repository;
    // Where up2date's configuration lives: "/" in a run, a temporary directory
    // in tests.
    const std::string rhnRoot;
    // The running system (its environment marker decides the skip list).
    Opsys opsys;
    // Options' debug setting, copied at construction.
    bool debug;
    // Where the script's private file is made.
    std::string tempDirectory;

private:
    void appendSourceLines();
    // Notes that the sources file is made by the run with `content`, before
    // the file is written.
    void recordCreatedSources(const std::string& content);
    // Removes that note after a write that failed; a failure is only logged.
    void dropCreatedRecord();
};

#endif
