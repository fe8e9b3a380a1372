#include "installers/install_pkg.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/private_file.h"
#include "common/shell_path.h"
#include "common/shell_quote.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "installers/ports_tree_state.h"
#include "packages/option_like_name.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "sources/log_progress_step.h"
#include "sources/source_manager.h"
#include "system/run_command.h"

namespace {

// The two product ports whose build reads PACKAGE_BUILDING.
bool buildsAsPackage(const std::string& origin)
{
    return origin == "dravik/hqt-tomcat-configurator" || origin == "dravik/hqt-spamassassin";
}

// "cd DIR && exec make ...": the shell becomes make, so a stop's signal reaches it.
std::string makeInPort(const std::string& portsdir, const std::string& origin, const std::string& arguments)
{
    return inDirectory(portsdir + "/" + origin, "make " + arguments);
}

void reportStep(const char* id, const std::string& origin)
{
    const std::string text = Messages::getMessage(id) + origin;
    logProgressStep(id, text);
}

} // namespace

const std::string& InstallPkg::runDirectory()
{
    if (!runDirectory_.empty())
        return runDirectory_;
    std::string pattern = tempDirectory;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "brim-portupgrade.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the directory with mode 0700 and never reuses an entry.
    if (!::mkdtemp(buffer.data())) {
        const int why = errno;
        throw error(errkind::system) << formatMessage("err_mkdir", pattern, systemErrorText(why));
    }
    runDirectory_ = buffer.data();
    LogRecord(2) << "portupgrade's log and results files go to " + runDirectory_ << std::endl;
    return runDirectory_;
}

bool InstallPkg::runInstallCheck()
{
    QmComponent* base = components->getBaseComponent(std::string());
    if (!base || base->packages.empty())
        throw error() << "Main component is empty!";
    const std::string command =
        makeInPort(ports_configurator->portsDirectory(), base->packages.front()->getFileName(), "dq-install-check");
    if (runCommand(command.c_str(), false, false, nullptr) == 0) {
        LogRecord(2) << "Make target dq-install-check success" << std::endl;
        return true;
    }
    LogRecord(2) << "Make target dq-install-check failed" << std::endl;
    return false;
}

std::string InstallPkg::portupgradeCommand(const Package& package, const std::string& origin,
                                           const std::string& args, bool systemOnly)
{
    std::string command = "portupgrade " + args + " --results-file " +
                          quoteShellIfNeeded(runDirectory() + "/qm3_portupgrade_" + resultsFileName(origin) + ".log");
    if (systemOnly)
        command += " --exclude 'dravik/*'";
    if (buildsAsPackage(origin))
        ::setenv("PACKAGE_BUILDING", "yes", 1);
    if (!repository->findInstalled(package.getName())) {
        command += " -N ";
        reportStep("install_install_port", origin);
    } else {
        command += " ";
        reportStep("install_upgrade_port", origin);
    }
    return command + "-- " + quoteShellIfNeeded(origin);
}

void InstallPkg::refuseOptionLikeOrigins(const cpkgs_t& list)
{
    for (const Package* package : list) {
        const std::string origin = package->getFileName();
        if (origin.find('/') != std::string::npos)
            refuseOptionLikeName(origin);
    }
}

void InstallPkg::installPackages(cpkgs_t& list, bool systemOnly)
{
    refuseOptionLikeOrigins(list);
    const bool dqInstall = runInstallCheck();
    // The rc file's arguments stay as given; the default's log files go into
    // the run's directory, made only once a port needs it.
    std::string args = Options::instance().portupgradeArgs;

    for (const Package* package : list) {
        cancellation::checkPoint();
        const std::string origin = package->getFileName();
        // Only ports are installed here.
        if (origin.find('/') == std::string::npos)
            continue;

        std::string command;
        CommandKind kind = CommandKind::ordinary;
        if (dqInstall) {
            reportStep("install_install_port", origin);
            command = makeInPort(ports_configurator->portsDirectory(), origin,
                                 systemOnly ? "-DSYSTEM_ONLY dq-install" : "dq-install");
        } else {
            if (args.empty())
                args = " --verbose --use-packages -w --log-file " +
                       quoteShellIfNeeded(runDirectory() + "/qm3_port_%s::%s.log");
            command = portupgradeCommand(*package, origin, args, systemOnly);
            // A package tool: the runner execs it, a stop's SIGTERM reaches it
            // alone, and it is waited for, never killed.
            kind = CommandKind::rpmTool;
        }

        int status;
        try {
            status = runCommand(command.c_str(), true, false, nullptr, kind);
        } catch (error& e) {
            if (!cancellation::isStopped())
                e.nextPart(errkind::system) << formatMessage("err_port_inst_exec", origin);
            throw;
        }
        if (status != 0)
            throw error(error::e_dependencies, error::r_none, error::s_broken, error::su_maybe)
                << formatMessage("err_port_inst", origin);

        ::unsetenv("PACKAGE_BUILDING");
        source_manager->reloadSystemPackages();
    }
}
