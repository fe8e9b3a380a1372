#include "main/earlier_run_commands.h"

#include "common/lock.h"
#include "common/log.h"
#include "common/messages.h"

void waitForEarlierRunCommands()
{
    if (Lock::commandsRun())
        LogRecord(0) << Messages::getMessage("interrupted_run_command_wait") << std::endl;
    Lock::awaitCommands();
}
