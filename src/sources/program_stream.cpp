#include "sources/program_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/chrono/duration.hpp>

#include "common/error.h"
#include "common/log.h"
#include "common/line_reader.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "system/forked_child.h"

namespace {

// How long the logger may go on once the program has ended.
const int loggerGraceSeconds = 3;

// The errno a child sent before giving up on exec; 0 when the exec succeeded
// (the close-on-exec write end closed without a word).
int readExecFailure(int fd)
{
    int why = 0;
    ssize_t got;
    do {
        got = ::read(fd, &why, sizeof why);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(sizeof why) ? why : 0;
}

} // namespace

ProgramStream::ProgramStream(const std::vector<std::string>& argv, errors_t errors)
    : argv_(argv), file_(nullptr), pid_(0), code_(0), errorFd_(-1)
{
    start(-1, errors);
}

ProgramStream::ProgramStream(const std::vector<std::string>& argv, int outputFd, errors_t errors)
    : argv_(argv), file_(nullptr), pid_(0), code_(0), errorFd_(-1)
{
    start(outputFd, errors);
}

void ProgramStream::start(int outputFd, errors_t errors)
{
    std::string shown;
    for (const std::string& word : argv_)
        shown += (shown.empty() ? "" : " ") + word;
    LogRecord(2) << "quillmate: read output of " << shown << std::endl;

    const ProgramExec program(argv_, ShellExec::cLocale);
    Pipe execPipe;
    std::unique_ptr<Pipe> outputPipe(outputFd < 0 ? new Pipe : nullptr);
    std::unique_ptr<Pipe> errorPipe(errors == logErrors ? new Pipe : nullptr);
    int devNull = -1;
    if (errors == discardErrors) {
        devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull < 0) {
            const int why = errno;
            throw error(error::e_system, error::r_again, error::s_stable, error::su_none)
                << "Can't open /dev/null: " << systemErrorText(why);
        }
    }
    const int childOut = outputPipe ? outputPipe->in() : outputFd;
    const int childErr = errorPipe ? errorPipe->in() : devNull;
    const int childReport = execPipe.in();

    pid_t forked;
    try {
        forked = forkOrThrow();
    } catch (...) {
        if (devNull >= 0)
            ::close(devNull);
        throw;
    }
    if (forked == 0) {
        if (childRedirect(childOut, 1) && childRedirect(childErr, 2))
            program.exec();
        const int why = errno;
        childWrite(2, argv_[0].c_str());
        childWrite(2, ": ");
        childWrite(2, childErrorText(why));
        childWrite(2, "\n");
        if (::write(childReport, &why, sizeof why) < 0) {
            // the parent then sees a plain exit 127
        }
        ::_exit(127);
    }
    pid_ = forked;
    if (devNull >= 0)
        ::close(devNull);

    execPipe.closeIn();
    const int execFailure = readExecFailure(execPipe.out());
    if (execFailure != 0) {
        int status = 0;
        waitRetrying(pid_, &status);
        pid_ = 0;
        code_ = 127;
        if (execFailure == ENOENT)
            throw error(error::e_system, error::r_again, error::s_stable, error::su_none)
                << formatMessage("err_exec_cmd_not_found", argv_[0]);
        throw error(error::e_system, error::r_again, error::s_stable, error::su_none)
            << Messages::getMessage("err_exec_execfail") << " (" << argv_[0] << ": "
            << systemErrorText(execFailure) << ")";
    }

    try {
        if (outputPipe) {
            outputPipe->closeIn();
            file_ = ::fdopen(outputPipe->out(), "r");
            if (!file_) {
                const int why = errno;
                throw error(error::e_system, error::r_again, error::s_stable, error::su_none)
                    << "Can't read the output of " << argv_[0] << ": " << systemErrorText(why);
            }
            outputPipe->releaseOut();
        }
        if (errorPipe) {
            errorPipe->closeIn();
            errorFd_ = errorPipe->releaseOut();
            logger_.reset(new SystemCmd::StderrLogger(errorFd_, stopPipe_.out()));
            loggerThread_.reset(new boost::thread(*logger_));
        }
    } catch (...) {
        // Our pipe ends go first, so that a child blocked on a full pipe ends.
        outputPipe.reset();
        errorPipe.reset();
        if (!loggerThread_ && errorFd_ >= 0) {
            ::close(errorFd_);
            errorFd_ = -1;
        }
        wait();
        throw;
    }
}

int ProgramStream::wait()
{
    if (file_) {
        ::fclose(file_);
        file_ = nullptr;
    }
    if (pid_ != 0) {
        int status = 0;
        if (waitRetrying(pid_, &status) < 0) {
            const int why = errno;
            LogRecord(1) << "Warning: cannot wait for process " << pid_ << ": " << systemErrorText(why) << std::endl;
            status = 127 << 8;
        }
        pid_ = 0;
        code_ = WIFSIGNALED(status) ? 127 : WEXITSTATUS(status);
    }
    stopLogger();
    return code_;
}

void ProgramStream::stopLogger()
{
    if (loggerThread_) {
        // A descendant of the program may keep its standard error open for good.
        if (!loggerThread_->try_join_for(boost::chrono::seconds(loggerGraceSeconds))) {
            LogRecord(3) << "ProgramStream: standard error of " << argv_[0]
                         << " is still open after its end; stop logging it" << std::endl;
            try {
                stopPipe_.closeIn();
            } catch (const error&) {
            }
            loggerThread_->join();
        }
        loggerThread_.reset();
        logger_.reset();
    }
    if (errorFd_ >= 0) {
        ::close(errorFd_);
        errorFd_ = -1;
    }
}

void ProgramStream::finish()
{
    if (wait() != 0)
        throw error(error::e_system, error::r_again, error::s_unsure, error::su_maybe)
            << "quillmate: Error in execution of " << argv_[0];
}

ProgramStream::~ProgramStream()
{
    try {
        wait();
    } catch (...) {
    }
}

std::vector<std::string> readTrimmedLines(FILE* stream)
{
    std::vector<std::string> lines;
    LineReader reader(stream);
    for (std::string line; reader.read(line);)
        lines.push_back(trim(line));
    return lines;
}
