#include "microupdates/mu_entity_cmd.h"

#include <sstream>

#include "common/log.h"
#include "progress/child_reaper.h"
#include "system/child_process.h"

MUEntityCmd::MUEntityCmd(const std::string& command, int timeLimitMs) : command_(command), timeLimitMs_(timeLimitMs)
{
}

void MUEntityCmd::prepare()
{
    status = ST_READY;
}

void MUEntityCmd::apply()
{
    LogRecord(2) << "Executing     " << command_ << std::endl;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    // A group of its own, so the time limit's kill reaches what the shell started.
    ChildLaunch launch = ChildProcess::shellLaunch(command_, ChildLaunch::cLocale);
    launch.ownProcessGroup = true;
    ChildProcess::Handle child = ChildProcess::start(launch, input, output, errors);
    child->setTimeLimit(timeLimitMs_);
    const ChildEnd end = classifyWaitStatus(child->wait(true));
    const bool timedOut = child->timedOut();
    ChildProcess::close(child);

    status = (!timedOut && !end.signalled && end.number == 0) ? ST_APPLIED : ST_FAILED;
    LogRecord(3) << output.str() + errors.str() << std::endl;
    if (timedOut)
        LogRecord(1) << "The command did not end within " << timeLimitMs_ / 1000.0 << " s and was killed: " << command_
                     << std::endl;
    else if (status == ST_FAILED)
        LogRecord(1) << "The command failed (" << (end.signalled ? "signal " : "exit status ") << end.number
                     << "): " << command_ << std::endl;
}
