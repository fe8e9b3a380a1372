#include "main/earlier_run_commands.h"

#include "common/lock.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "system/package_tool_note.h"

void waitForEarlierRunCommands()
{
    packagetool::notePath() = runrecord::directory() + "/package-tool";
    if (Lock::commandsRun() || packagetool::earlierToolRuns())
        LogRecord(0) << Messages::getMessage("interrupted_run_command_wait") << std::endl;
    Lock::awaitCommands();
    packagetool::awaitEarlierTool();
}
