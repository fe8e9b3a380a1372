// zypper's dry run and the reading of its summary.
#include "installers/install_zypper.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/replace_file.h"
#include "common/tee_log.h"
#include "common/tinybind.h"
#include "installers/zypper_output_file.h"
#include "installers/zypper_skipped_repositories.h"
#include "components/component_manager.h"
#include "packages/dependency.h"
#include "packages/version.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"
#include "system/system_cmd.h"

namespace {

// A solvable without an edition still names a package: its version text stays
// empty (the parser refuses an empty text).
Package* packageOf(const std::string& name, const std::string& edition)
{
    if (!edition.empty())
        return new Package(name, edition);
    Version* none = new Version("0");
    none->version.clear();
    return new Package(name, none);
}

} // namespace

cpkgs_t& InstallZypper::resolveAll()
{
    Repository& packages = *repository;
    ComponentManager& tree = *components;
    tree.getBootstrapperPackagesToInstall(bootstrapperPackages, &packages);
    installList.insert(installList.end(), bootstrapperPackages.begin(), bootstrapperPackages.end());
    tree.getPackagesToInstall(installList, &packages, configurator);
    if (installList.empty())
        return installList;

    logProgressStep("searching_need_pkgs", Messages::getMessage("searching_need_pkgs"));
    const std::string command = dryRunCommand(installList);
    keepOutput = false;
    try {
        const int exitCode = runDryRun(command);
        if (exitCode != 0)
            TeeLog(2) << "zypper exited with code " << exitCode << std::endl;
        readDryRunOutput(command, exitCode);
    } catch (...) {
        // Kept for inspection until the next dry run or the next run's sweep.
        if (!outputPath.empty()) {
            keepOutput = true;
            LogRecord(1) << "See zypper output in the file " << outputPath << std::endl;
        }
        throw;
    }
    return installList;
}

void InstallZypper::readDryRunOutput(const std::string& command, int exitCode)
{
    // Texts keep their line breaks and runs of blanks, for this document only.
    tinybind::Document document(outputPath, tinybind::WhiteSpace::kept);
    TiXmlElement* root = tinybind::checkRootElement(document, "stream");
    if (exitCode != 0)
        failDryRun(root, command, exitCode);

    TiXmlElement* summary = root->FirstChildElement("install-summary");
    if (!summary)
        throw internalError("InstallZypper", 135);
    addSolvables(summary, "to-install", installMode);
    addSolvables(summary, "to-remove", removeMode);
    for (const char* list : {"to-upgrade", "to-downgrade", "to-upgrade-change-arch", "to-downgrade-change-arch",
                             "to-reinstall", "to-change-arch"})
        addSolvables(summary, list, installMode);
}

int InstallZypper::runDryRun(const std::string& command)
{
    outputPath.clear();
    std::string path;
    FdGuard fd(makeZypperOutputFile(tempDirectory, path));
    outputPath = path;

    int exitCode = 0;
    try {
        SystemCmd dryRun(command, SystemCmd::mode_read, false);
        char block[1024];
        std::size_t got;
        while ((got = std::fread(block, 1, sizeof block, dryRun.getFile())) > 0) {
            if (!writeAllTo(fd.get(), std::string(block, got))) {
                const int why = errno;
                throw error(errkind::system_retry) << "Unable to write data to file: " + systemErrorText(why);
            }
        }
        exitCode = dryRun.wait();
    } catch (const error& e) {
        TeeLog(0) << "Error: " + e.getText() << std::endl;
        throw error(errkind::dependencies) << Messages::getMessage("err_installation_stopped");
    }
    if (::close(fd.release()) != 0) {
        const int why = errno;
        throw fileWriteError(FileStep::use, outputPath, why);
    }
    return exitCode;
}

void InstallZypper::failDryRun(TiXmlElement* root, const std::string& command, int exitCode)
{
    TeeLog shown(0);
    shown << std::endl;
    for (tinybind::ChildIterator child(root, ""); !child.atEnd(); ++child) {
        const std::string name = tinybind::getName(*child);
        if (name == "message") {
            shown << tinybind::getText(*child) << std::endl;
        } else if (name == "prompt") {
            TiXmlElement* description = (*child).element->FirstChildElement("description");
            if (description)
                shown << tinybind::getText(tinybind::ChildElement(description)) << std::endl;
        }
    }
    shown << std::endl;
    TeeLog(-1) << "Zypper failed to resolve packages:" << std::endl
               << "Command line: " + command << std::endl
               << "Return code: " << exitCode << std::endl;
    std::vector<std::string> skipped;
    if (exitCode == repositoriesSkipped) {
        for (tinybind::ChildIterator child(root, "message"); !child.atEnd(); ++child)
            for (const std::string& alias : skippedRepositories(tinybind::getText(*child)))
                if (std::find(skipped.begin(), skipped.end(), alias) == skipped.end())
                    skipped.push_back(alias);
    }
    if (skipped.empty())
        throw error(errkind::dependencies) << Messages::getMessage("err_installation_stopped");
    // The operator learns which repositories to fix before trying again.
    error e(errkind::dependencies);
    e << formatMessage("err_zypper_repos_skipped", listedRepositories(skipped));
    e.nextPart(errkind::dependencies) << Messages::getMessage("err_installation_stopped");
    throw e;
}

void InstallZypper::addSolvables(TiXmlElement* summary, const std::string& listName, int mode)
{
    TiXmlElement* list = summary->FirstChildElement(listName);
    if (!list)
        return;
    for (tinybind::ChildIterator solvable(list, "solvable"); !solvable.atEnd(); ++solvable) {
        if (tinybind::getAttribute(*solvable, "type") != "package")
            continue;
        const std::string name = tinybind::getAttribute(*solvable, "name");
        const std::string edition = tinybind::getAttribute(*solvable, "edition");
        if (mode == installMode) {
            bool listed = false;
            for (const Package* package : installList)
                listed = listed || package->getName() == name;
            if (listed)
                continue;
            std::unique_ptr<Package> package(packageOf(name, edition));
            package->setType('u');
            LogRecord(2) << "  add to install list " << *package << std::endl;
            installList.push_back(package.get());
            zypperPackages.push_back(std::move(package));
        } else if (mode == removeMode) {
            bool listed = false;
            for (const Package* package : installList) {
                const Dependency* removed = package->getType() == 'd' ? package->getObsolete(0) : nullptr;
                listed = listed || (removed && removed->getName() == name);
            }
            if (listed)
                continue;
            Package* remover = repository->addRemoverFor(name);
            LogRecord(2) << "  add to remove list " << *remover << std::endl;
            installList.push_back(remover);
        } else {
            throw internalError("InstallZypper", 191);
        }
    }
}
