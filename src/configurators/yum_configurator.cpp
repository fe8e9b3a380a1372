#include "configurators/yum_configurator.h"

#include <sstream>
#include <sys/wait.h>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/shell_quote.h"
#include "configurators/apt_file_replace.h"
#include "configurators/yum_helper_script.h"
#include "installers/install_yum.h"
#include "system/child_process.h"

namespace {

const char* const repositoryFile = "etc/yum.repos.d/quillmate-sources.repo";
const char* const helperScript = "usr/local/hqt/bin/yum_install";
const char* const prioritiesConf = "etc/yum/pluginconf.d/priorities.conf";

// Runs `command` to its end with empty input, echoing its output and error;
// the output is returned, the exit status not looked at. A stop request does
// not end it, nor does the installer's end (the output goes to a followed
// file): yum is left to finish.
std::string runEchoed(const std::string& command)
{
    std::istringstream input;
    std::ostringstream output;
    ChildLaunch launch = ChildProcess::shellLaunch(command, ChildLaunch::cLocale);
    launch.packageTool = true;
    ChildProcess::Handle child = ChildProcess::start(launch, input, output, output, ChildProcess::throughFiles);
    try {
        child->wait(true);
    } catch (...) {
        ChildProcess::close(child);
        throw;
    }
    ChildProcess::close(child);
    return output.str();
}

} // namespace

YumConfigurator::YumConfigurator(const std::string& sourceLocation_, SourceManager* sources, Repository* repository_,
                                 const std::string& root)
    : sourceLocation(sourceLocation_), sourceManager(sources), repository(repository_), yumRoot(root), opsys()
{
}

YumConfigurator::~YumConfigurator() {}

void YumConfigurator::reconfigureSources()
{
    doConfigureSystem();
}

Installer* YumConfigurator::createInstaller(ComponentManager* components)
{
    return new InstallYum(repository.operator->(), components, this);
}

std::string YumConfigurator::yumPath(const std::string& relative) const
{
    if (!yumRoot.empty() && yumRoot[yumRoot.size() - 1] == '/')
        return yumRoot + relative;
    return yumRoot + "/" + relative;
}

std::string YumConfigurator::yumHelperPath() const
{
    return yumPath(helperScript);
}

void YumConfigurator::installPrioritiesPlugin()
{
    if (fileops::exists(yumPath(prioritiesConf))) {
        LogRecord(3) << "Yum priorities plugin is already installed" << std::endl;
        return;
    }
    runEchoed("yum -y install yum-priorities");
}

void YumConfigurator::writeHelperScript()
{
    const std::string path = yumPath(helperScript);
    fileops::create_directory(path.substr(0, path.rfind('/')));
    // Executable by root alone from the moment it appears under its name.
    aptfile::replace(path, yumHelperScript(), 0700);
}

void YumConfigurator::doConfigureSystem()
{
    installPrioritiesPlugin();

    // Every section is checked before the file is touched.
    std::set<std::string> ids;
    const std::string text = repositoryFileText(ids);
    const std::string path = yumPath(repositoryFile);
    const bool existed = fileops::exists(path);
    const std::string earlier = existed ? aptfile::read(path) : std::string();
    // A baseurl may carry the source's password: root's alone.
    aptfile::replace(path, text, 0600);
    const std::set<std::string> earlierIds = repoIds;
    repoIds = ids;

    try {
        writeHelperScript();
    } catch (...) {
        // A configure that fails is never restored: what this pass wrote goes
        // back here, before its error does.
        repoIds = earlierIds;
        takeBackRepositoryFile(existed, earlier);
        throw;
    }

    const std::string commands[] = {
        "chcon system_u:object_r:rpm_exec_t:s0 " + quoteShellIfNeeded(yumPath(helperScript)),
        "yum clean all",
    };
    for (const std::string& command : commands) {
        try {
            runEchoed(command);
        } catch (const std::exception& e) {
            LogRecord(1) << "doConfigureSystem: " << command << std::endl << e.what() << std::endl;
        }
    }
}

std::string YumConfigurator::doCheckConfiguration()
{
    const std::string command =
        quoteShellIfNeeded(yumHelperPath()) + " -s -l " + quoteShellIfNeeded(Log::getFileName());
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    int status = 0;
    try {
        ChildProcess::Handle child = ChildProcess::start(command, input, output, errors, ChildProcess::throughFiles);
        try {
            status = child->wait(false);
        } catch (...) {
            ChildProcess::close(child);
            throw;
        }
        ChildProcess::close(child);
    } catch (...) {
        LogRecord(2) << "doCheckConfiguration: '" << command << "' failed to run." << std::endl;
        return std::string();
    }

    std::string result;
    if (WIFSIGNALED(status)) {
        LogRecord(2) << "doCheckConfiguration: '" << command << "' didn't exit cleanly. rc = " << status << std::endl
                     << errors.str() << std::endl;
        result = "Failed to check system configuration - Yum utility didn't exit cleanly. Installation may fail.\n";
    } else if (WEXITSTATUS(status) != 0) {
        LogRecord(2) << "doCheckConfiguration: '" << command << "' finished with errors. rc = " << WEXITSTATUS(status)
                     << std::endl
                     << errors.str() << std::endl;
        result = "Failed to check system configuration - Yum utility finished with errors. Installation may fail.\n";
    }
    return result + errors.str();
}

void YumConfigurator::takeBackRepositoryFile(bool existed, const std::string& earlier)
{
    const std::string path = yumPath(repositoryFile);
    try {
        if (existed)
            aptfile::replace(path, earlier, 0600, path);
        else
            fileops::remove(path);
    } catch (const error& e) {
        LogRecord(1) << "Warning: cannot take back " << path << ": " << e.getText() << std::endl;
    }
}

void YumConfigurator::restore()
{
    fileops::remove(yumPath(repositoryFile));
}
