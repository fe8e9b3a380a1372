#include "installers/install_deb.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/shell_quote.h"
#include "progress/cancellation.h"
#include "system/run_command.h"

namespace {

const char javaAnswers[] = "j2re1.4 j2re1.4/license boolean true\n"
                           "j2sdk1.4 j2sdk1.4/license boolean true\n"
                           "sun-java5-jre shared/accepted-sun-dlj-v1-1 boolean true\n"
                           "\n";

// A new file only we can read (mkstemp: mode 0600, a name nobody could guess
// and take first) holding the answers. Empty when it cannot be made: debconf
// then refuses the missing file.
std::string writeAnswers(const std::string& directory)
{
    std::string name = directory + "/brim-debconf-XXXXXX";
    FdGuard fd(::mkstemp(&name[0]));
    if (fd.get() < 0) {
        LogRecord(1) << "Cannot create a file for the debconf answers in " << directory << std::endl;
        return std::string();
    }
    const char* data = javaAnswers;
    std::size_t left = sizeof javaAnswers - 1;
    while (left > 0) {
        const ssize_t written = ::write(fd.get(), data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            LogRecord(1) << "Cannot write the debconf answers to " << name << std::endl;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return name;
}

// Removes the answers file whatever happened; a failure only goes to the log.
class AnswersFile {
public:
    explicit AnswersFile(const std::string& path) : path(path) {}
    ~AnswersFile()
    {
        if (!path.empty() && ::unlink(path.c_str()) != 0)
            LogRecord(1) << "Cannot remove " << path << std::endl;
    }
    AnswersFile(const AnswersFile&) = delete;
    AnswersFile& operator=(const AnswersFile&) = delete;

    const std::string path;
};

} // namespace

void InstallDeb::setJavaDebconfSelections()
{
    LogRecord(1) << "Need to install java, set default selections for j2re1.4 and j2sdk1.4" << std::endl;
    const AnswersFile answers(writeAnswers(tempDirectory));
    const std::string command =
        "debconf-set-selections " + (answers.path.empty() ? std::string("''") : quoteShell(answers.path));
    int code;
    try {
        code = runCommand(command.c_str(), false, false, nullptr);
    } catch (error& e) {
        if (!cancellation::isStopped())
            e.nextPart(errkind::system) << Messages::getMessage("err_debconf_exec");
        throw;
    }
    if (code != 0)
        throw error(error::e_system, error::r_none, error::s_stable, error::su_need)
            << Messages::getMessage("err_deb_options");
}
