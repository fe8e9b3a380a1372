#include "configurators/bsd_ports_configurator.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "common/shell_quote.h"
#include "common/temporary_name.h"
#include "progress/cancellation.h"
#include "sources/log_progress_step.h"
#include "sources/source_manager.h"
#include "system/run_command.h"

namespace {

// One sed word that replaces `placeholder` by `value` (already escaped).
std::string sedExpression(const std::string& placeholder, const std::string& value)
{
    return "-e " + quoteShell("s/" + placeholder + "/" + value + "/");
}

// A fresh empty file of root's own beside `target`, for sed to fill.
std::string createTemporaryBeside(const std::string& target)
{
    const std::string dir = getDirName(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = dir + "/" + makeTemporaryName(".supfile.");
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            throw fileWriteError(FileStep::open, path, errno);
    }
    throw fileWriteError(FileStep::open, target, EEXIST);
}

} // namespace

void BSDPortsConfigurator::createSupfile()
{
    const std::string templ = getTemplatePath("/local/etc/supfile.templ");
    const std::string target = rootPath("usr/local/etc/supfile");

    std::string host = cvsup_host;
    std::string prefix = portsdir.substr(0, portsdir.rfind('/') == std::string::npos ? 0 : portsdir.rfind('/'));
    std::string date = !ports_tarball.empty() && ports_tarball == system_ports_archive
                           ? source_manager->portsArchiveDate
                           : std::string(".");
    refuseLineBreak("cvsup_host", host);
    refuseLineBreak("PORTSDIR", prefix);
    refuseLineBreak("ports archive date", date);
    escapeForSed(host);
    escapeForSed(prefix);
    escapeForSed(date);

    try {
        // sed fills a file of its own; only a whole supfile is renamed into place.
        const std::string temporary = createTemporaryBeside(target);
        try {
            const std::string command = "exec sed " + sedExpression("@@HOST@@", host) + " " +
                                        sedExpression("@@PREFIX@@", prefix) + " " +
                                        sedExpression("@@DATE@@", date) + " " + quoteShellIfNeeded(templ) +
                                        " > " + quoteShellIfNeeded(temporary);
            runCommand(command.c_str(), false, true, nullptr);
            struct stat st;
            const mode_t mode =
                ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
            if (::chmod(temporary.c_str(), mode) != 0)
                throw fileWriteError(FileStep::use, temporary, errno);
            if (::rename(temporary.c_str(), target.c_str()) != 0)
                throw fileWriteError(FileStep::use, target, errno);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
    } catch (error& e) {
        if (!cancellation::isStopped())
            e.nextPart(errkind::system) << formatMessage("err_cvsup_create", target, templ);
        throw;
    }
}

void BSDPortsConfigurator::runCvsup()
{
    logProgressStep("updating_ports", Messages::getMessage("updating_ports"));
    try {
        const std::string command = "exec cvsup " + quoteShellIfNeeded(rootPath("usr/local/etc/supfile"));
        runCommand(command.c_str(), false, true, nullptr);
    } catch (error& e) {
        if (!cancellation::isStopped())
            e.nextPart(errkind::system) << formatMessage("err_cvsuping");
        throw;
    }
    LogRecord(0) << Messages::getMessage("process_done") << std::endl;
}
