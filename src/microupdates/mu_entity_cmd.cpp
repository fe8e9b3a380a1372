#include "microupdates/mu_entity_cmd.h"

#include <sstream>

#include "common/log.h"
#include "microupdates/mu_command_record.h"
#include "progress/child_reaper.h"
#include "system/child_process.h"

MUEntityCmd::MUEntityCmd(const std::string& command, int timeLimitMs) : command_(command), timeLimitMs_(timeLimitMs)
{
}

void MUEntityCmd::prepare()
{
    status = ST_READY;
}

void MUEntityCmd::recordAs(const std::string& productId, const std::string& step)
{
    productId_ = productId;
    recordStep_ = step;
}

void MUEntityCmd::apply()
{
    const bool recorded = !recordStep_.empty();
    if (recorded && mucommandrecord::isDone()(productId_, recordStep_)) {
        LogRecord(2) << "Command " << recordStep_ << " already ran in the interrupted run: " << command_ << std::endl;
        status = ST_APPLIED;
        return;
    }
    LogRecord(2) << "Executing     " << command_ << std::endl;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
    // A group of its own, so the time limit's kill reaches what the shell started.
    ChildLaunch launch = ChildProcess::shellLaunch(command_, ChildLaunch::cLocale);
    launch.ownProcessGroup = true;
    // Its guard records it once it ends well, even if the installer dies then.
    if (recorded)
        launch.successNote = mucommandrecord::doneNote()(productId_, recordStep_);
    ChildProcess::Handle child = ChildProcess::start(launch, input, output, errors);
    child->setTimeLimit(timeLimitMs_);
    const ChildEnd end = classifyWaitStatus(child->wait(true));
    const bool timedOut = child->timedOut();
    ChildProcess::close(child);

    status = (!timedOut && !end.signalled && end.number == 0) ? ST_APPLIED : ST_FAILED;
    if (recorded && status == ST_APPLIED)
        mucommandrecord::markDone()(productId_, recordStep_);
    LogRecord(3) << output.str() + errors.str() << std::endl;
    if (timedOut)
        LogRecord(1) << "The command did not end within " << timeLimitMs_ / 1000.0 << " s and was killed: " << command_
                     << std::endl;
    else if (status == ST_FAILED)
        LogRecord(1) << "The command failed (" << (end.signalled ? "signal " : "exit status ") << end.number
                     << "): " << command_ << std::endl;
}
