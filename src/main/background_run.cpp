#include "main/background_run.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/run_record.h"
#include "main/final_report.h"
#include "main/program_exit.h"
#include "progress/child_reaper.h"
#include "reporters/reporter.h"
#include "system/pipe_write.h"

namespace {

// The background process's end of the pipe to the waiting caller; -1 otherwise.
int confirmFd = -1;

const char lockTaken = 'L';
const char lockBusy = 'B';

void redirectToDevNull()
{
    int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
}

// In the caller's process: after the word that the lock is taken, the
// background process writes the record it found (runrecord::toText) and ends
// the pipe; the answer names its entries, as a foreground run's does.
void takeFoundRecord(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || text.size() > runrecord::maxSize)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    RunRecord found;
    std::string why;
    if (!text.empty() && runrecord::fromText(text, found, why))
        runrecord::setFoundAtStart(found.products);
}

// In the caller's process: wait for the background process's word and answer.
[[noreturn]] void answerForBackground(int fd, pid_t child)
{
    char word = 0;
    ssize_t n;
    do {
        n = read(fd, &word, 1);
    } while (n < 0 && errno == EINTR);

    if (n == 1 && word == lockTaken) {
        takeFoundRecord(fd);
        close(fd);
        printFinalReport(0, "Installation started");
        _exit(0);
    }
    close(fd);
    if (n != 1) {
        // It ended before taking the lock: collect it, so no zombie is left.
        ChildReaper(child).wait();
    }
    if (n == 1 && word == lockBusy) {
        printFinalReport(2, Messages::getMessage("status_locked_by_another"));
        // The background process goes on to its own failure exit, which sends
        // the notification mail; a second one from here would repeat it. With
        // XML output the status is in the answer, so the exit status is 0.
        _exit(0);
    }
    printFinalReport(1, "The installation could not be started in the background; see the log file.");
    exitWithError();
}

} // namespace

void detachIfBackgroundRun()
{
    const Options& options = Options::instance();
    if (options.noDaemon || options.command != Options::cmd_install || !Reporter::xml_output)
        return;

    LogRecord(2) << "Installer was successfully started. The packages are being installed in the background mode."
                 << "\n";

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return; // stays in the foreground
    std::cout.flush();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (child > 0) {
        close(fds[1]);
        answerForBackground(fds[0], child);
    }

    close(fds[0]);
    confirmFd = fds[1];
    setsid();
    if (chdir("/") != 0) {
        // A background run needs no particular directory.
    }
    redirectToDevNull();
}

void confirmBackgroundStart(bool busy)
{
    if (confirmFd < 0)
        return;
    const char word = busy ? lockBusy : lockTaken;
    writeAllToPipe(confirmFd, &word, 1);
    if (!busy)
        return; // the record follows
    close(confirmFd);
    confirmFd = -1;
}

void handBackgroundFoundRecord()
{
    if (confirmFd < 0)
        return;
    RunRecord found;
    found.products = runrecord::foundAtStart();
    if (!found.products.empty()) {
        const std::string text = runrecord::toText(found);
        writeAllToPipe(confirmFd, text.data(), text.size());
    }
    close(confirmFd);
    confirmFd = -1;
}
