#include "run/bootstrapper.h"

#include "common/log.h"
#include "system/run_command.h"

namespace Bootstrapper {

Action::Action(const std::string& sequence_, const std::string& stage_, std::int32_t sequenceOrder_,
               const std::string& operation_)
    : sequence(sequence_), stage(stage_), sequenceOrder(sequenceOrder_), operation(operation_)
{
}

Action_ExecCmd::Action_ExecCmd(const std::string& sequence_, const std::string& stage_, std::int32_t sequenceOrder_,
                               const std::string& operation_, const std::string& command_)
    : Action(sequence_, stage_, sequenceOrder_, operation_), command(command_)
{
}

bool Action_ExecCmd::execute()
{
    LogRecord(3) << " Execute action command: " + command << std::endl;
    return runCommandWithoutSecrets(command, true, false, nullptr, doneNote) == 0;
}

} // namespace Bootstrapper
