#include "main/interrupted_run_notice.h"

#include "common/log.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "common/run_record_notice.h"

void readInterruptedRuns(bool onConsole)
{
    RunRecord record;
    std::string why;
    if (!runrecord::read(record, why)) {
        // One line on the console: the file stays for the operator, and a
        // run that would change the system stops before it does.
        if (!why.empty())
            LogRecord(0) << formatMessage("run_record_unused", runrecord::path(), why) << std::endl;
        return;
    }
    // The catalogue is not loaded yet: the notice names both ways to end the entry.
    for (const RunRecord::Product& product : record.products)
        LogRecord(onConsole ? 0 : 1) << interruptedRunNotice(product, RecordedRelease::unknown) << std::endl;
    runrecord::setFoundAtStart(record.products);
}
