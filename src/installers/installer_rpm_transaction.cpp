#include "installers/installer.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/tee_log.h"
#include "installers/rpm_transaction_program.h"
#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "progress/progress.h"
#include "resolver/repository.h"
#include "system/child_launch.h"

namespace {

// The relay's cycle: the parent never blocks on the pipe or the child, so a
// stop request is seen within one cycle.
const std::chrono::milliseconds relayCycle(500);
const std::size_t readSize = 4096;

bool isRemover(const Package* package)
{
    return package->getType() == 'd' && package->getObsolete(0) != nullptr;
}

// Both ends of the pipe, closed on every way out.
struct PipeEnds {
    int read = -1;
    int write = -1;
    ~PipeEnds()
    {
        closeRead();
        closeWrite();
    }
    void closeRead()
    {
        if (read >= 0)
            ::close(read);
        read = -1;
    }
    void closeWrite()
    {
        if (write >= 0)
            ::close(write);
        write = -1;
    }
};

// The program's arguments: for a remover the installed packages it obsoletes,
// in the repository's order; for any other package its file.
std::vector<std::string> programArguments(const cpkgs_t& group, Repository& repository)
{
    std::vector<std::string> argv{RpmTransactionProgram::location(), "--locale", Messages::getLocale()};
    for (Package* package : group) {
        if (isRemover(package)) {
            for (Package* obsoleted : repository.getObsoletedBy(package)) {
                if (obsoleted->getType() != 's')
                    continue;
                argv.push_back("--remove");
                argv.push_back(obsoleted->getName());
            }
        } else {
            argv.push_back("--add");
            argv.push_back(package->getFileName());
        }
    }
    return argv;
}

error startFailure(const char* id, int why)
{
    error e(errkind::system);
    e << formatMessage(id, systemErrorText(why));
    return e;
}

} // namespace

void Installer::installWithRpmTransaction(cpkgs_t& group)
{
    const std::string& heading = Messages::getMessage("installing_pkglist");
    Progress().step("installing_pkglist", heading);
    LogRecord(0) << heading << std::endl;
    for (const Package* package : group)
        TeeLog(0) << "package " << *package << "\n";

    ChildLaunch launch(programArguments(group, *repository));

    PipeEnds pipe;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw startFailure("err_rpmtrans_pipe", errno);
    pipe.read = ends[0];
    pipe.write = ends[1];

    // Everything the program and librpm print reaches us in one stream, in the
    // order written.
    launch.output = pipe.write;
    launch.errorOutput = pipe.write;
    // A stop reaches the scriptlets as well, and the program is waited for: a
    // transaction killed half-way leaves the rpm database half-written. For the
    // same reason no signal of the installer's terminal reaches it, also once
    // the installer has gone; the program itself goes on when the pipe breaks.
    launch.ownSession = true;
    pid_t pid;
    try {
        pid = startChild(launch);
    } catch (const error&) {
        throw startFailure("err_rpmtrans_fork", errno);
    }
    pipe.closeWrite();

    ChildReaper reaper(pid, ChildReaper::stopPackageTool, ChildReaper::wholeGroup);
    if (::fcntl(pipe.read, F_SETFL, O_NONBLOCK) != 0) {
        const int why = errno;
        reaper.stopAndWait();
        throw startFailure("err_rpmtrans_noblock", why);
    }

    // Output still in the pipe after the child's end is drained before the end is
    // judged: the loop ends only on an empty read after the child was reaped.
    char buffer[readSize];
    for (;;) {
        const bool reaped = reaper.poll();
        const ssize_t count = ::read(pipe.read, buffer, sizeof buffer);
        if (count < 0 && errno != EINTR && errno != EAGAIN) {
            reaper.stopAndWait();
            throw error(error::e_system, error::r_none, error::s_broken, error::su_maybe)
                << Messages::getMessage("err_rpmtrans_read");
        }
        if (count > 0)
            TeeLog(0) << std::string(buffer, static_cast<std::size_t>(count));
        std::this_thread::sleep_for(relayCycle);
        if (reaped && count <= 0)
            break;
    }
    pipe.closeRead();

    const ChildEnd& end = reaper.end();
    if (!end.signalled && end.number == 0) {
        LogRecord(1) << "Installation with rpm transaction OK" << std::endl;
        return;
    }
    // A stop request ended the child: the run is stopped, no package failed.
    cancellation::checkPoint();
    if (end.signalled)
        throw error(error::e_system, error::r_none, error::s_unsure, error::su_maybe)
            << Messages::getMessage("err_rpmtrans_sig");
    throw error(error::e_packages, error::r_none, error::s_broken, error::su_need)
        << Messages::getMessage("err_rpmtrans_failed");
}
