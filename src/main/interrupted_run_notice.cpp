#include "main/interrupted_run_notice.h"

#include "common/log.h"
#include "common/run_record.h"
#include "common/run_record_notice.h"

void readInterruptedRuns(bool onConsole)
{
    RunRecord record;
    std::string why;
    if (!runrecord::read(record, why)) {
        if (!why.empty())
            LogRecord(1) << "WARNING: Unable to read " << runrecord::path() << ": " << why << std::endl;
        return;
    }
    // The catalogue is not loaded yet: the notice names both ways to end the entry.
    for (const RunRecord::Product& product : record.products)
        LogRecord(onConsole ? 0 : 1) << interruptedRunNotice(product, RecordedRelease::unknown) << std::endl;
    runrecord::setFoundAtStart(record.products);
}
