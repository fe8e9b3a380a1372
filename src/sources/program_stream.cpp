#include "sources/program_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/line_reader.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "progress/child_reaper.h"
#include "system/child_launch.h"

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

    std::unique_ptr<Pipe> outputPipe(outputFd < 0 ? new Pipe : nullptr);
    std::unique_ptr<Pipe> errorPipe(errors == logErrors ? new Pipe : nullptr);
    int devNull = -1;
    if (errors == discardErrors) {
        devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (devNull < 0) {
            const int why = errno;
            throw error(errkind::unavailable)
                << "Can't open /dev/null: " << systemErrorText(why);
        }
    }
    ChildLaunch launch(argv_);
    launch.environment = ChildLaunch::cLocale;
    launch.output = outputPipe ? outputPipe->in() : outputFd;
    launch.errorOutput = errorPipe ? errorPipe->in() : devNull;

    int startError = 0;
    try {
        pid_ = startChild(launch, &startError);
    } catch (...) {
        if (devNull >= 0)
            ::close(devNull);
        throw;
    }
    if (devNull >= 0)
        ::close(devNull);

    if (startError != 0) {
        ChildReaper(pid_).wait();
        pid_ = 0;
        code_ = 127;
        if (startError == ENOENT)
            throw error(errkind::unavailable)
                << formatMessage("err_exec_cmd_not_found", argv_[0]);
        throw error(errkind::unavailable)
            << Messages::getMessage("err_exec_execfail") << " (" << argv_[0] << ": "
            << systemErrorText(startError) << ")";
    }

    try {
        if (outputPipe) {
            outputPipe->closeIn();
            file_ = ::fdopen(outputPipe->out(), "r");
            if (!file_) {
                const int why = errno;
                throw error(errkind::unavailable)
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
        code_ = ChildReaper(pid_).wait().exitCode();
        pid_ = 0;
    }
    stopLogger();
    return code_;
}

void ProgramStream::stopLogger()
{
    if (loggerThread_) {
        SystemCmd::StderrLogger::join(*loggerThread_, stopPipe_,
                                      "ProgramStream: standard error of " + argv_[0] +
                                          " is still open after its end; stop logging it");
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
        throw error(errkind::command_failed)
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
