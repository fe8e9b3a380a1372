#include "run/components_examine.h"

#include <sstream>
#include <sys/wait.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/quoting.h"
#include "run/checker_copy.h"
#include "system/child_process.h"
#include "system/file_fetcher.h"

namespace {

std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The outcome of one started checker.
struct CheckerEnd {
    int code;
    std::string output;
    std::string errorOutput;
};

// Runs the shell command line to its end with nothing on its input. A shell
// that cannot be started throws `error`.
CheckerEnd runChecker(const std::string& commandLine)
{
    ChildLaunch launch = ChildProcess::shellLaunch(commandLine, ChildLaunch::cLocaleNoSecrets);
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errorOutput;
    ChildProcess::Handle child = ChildProcess::start(launch, input, output, errorOutput);
    const int status = child->wait(false);
    const int startError = child->startError();
    ChildProcess::close(child);
    if (startError != 0)
        throw error(errkind::spawn_failed) << "Cannot start " << commandLine << ": " << systemErrorText(startError);

    CheckerEnd result;
    // A checker ended by a signal counts with the raw wait status: signal 2
    // (an interrupt) is thus critical, any other signal a warning.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : status;
    result.output = output.str();
    result.errorOutput = errorOutput.str();
    return result;
}

// Gives the program the label of programs where SELinux is on; elsewhere the
// command fails, which is of no concern.
void labelAsProgram(const std::string& path)
{
    std::istringstream input;
    std::ostringstream ignored;
    ChildLaunch launch({"chcon", "system_u:object_r:bin_t:s0", path});
    launch.environment = ChildLaunch::cLocaleNoSecrets;
    ChildProcess::Handle child = ChildProcess::start(launch, input, ignored, ignored);
    child->wait(false);
    ChildProcess::close(child);
}

std::string copyParent(const std::string& chosen, const FileFetcher& fetch)
{
    if (!chosen.empty())
        return chosen;
    return fileops::is_directory(fetch.targetDir) ? fetch.targetDir : "/tmp";
}

} // namespace

void ComponentsExamine::runExaminations(const std::vector<ExamineRecord>& records,
                                        std::vector<ExamineResult>& results)
{
    results.clear();
    for (const ExamineRecord& record : records) {
        std::string localScript;
        try {
            // The fetcher is a plain value: a copy fetches the same way.
            FileFetcher fetch(*fetcher);
            localScript = fetch.getFile(record.script, std::string(), FileKind::descriptor);
            std::string localLauncher;
            if (!record.launcher.empty())
                localLauncher = fetch.getFile(record.launcher, std::string(), FileKind::descriptor);

            CheckerCopy copy(copyParent(tempDirectory, fetch));
            const std::string script = copy.add(localScript, baseName(localScript));
            std::string program = script;
            std::string arguments = record.options;
            if (!localLauncher.empty()) {
                std::string launcherName = baseName(localLauncher);
                if (launcherName == baseName(localScript))
                    launcherName = "launcher-" + launcherName;
                program = copy.add(localLauncher, launcherName);
                arguments = quoteC(script) + " " + record.options;
            }
            // The options are shell text of the catalogue, which is trusted.
            const std::string commandLine = quoteC(program) + " " + arguments;

            labelAsProgram(program);
            const CheckerEnd end = runChecker(commandLine);
            LogRecord(2) << "Examination executed [" + commandLine + "] with code " + std::to_string(end.code) +
                                "\n Output:\n" + end.output + "\n Error:\n" + end.errorOutput + "\n";
            if (end.code == 0)
                continue;
            results.push_back({record.name, end.output, end.errorOutput, end.code == 2});
        } catch (const error& e) {
            const std::string shown = localScript.empty() ? baseName(record.script) : localScript;
            // A checker that could not be launched is never critical.
            results.push_back(
                {record.name, std::string(), formatMessage("err_examine_launch_failed", shown) + "\n" + e.getText(),
                 false});
        }
    }
}
