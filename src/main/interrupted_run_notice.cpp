#include "main/interrupted_run_notice.h"

#include "common/log.h"
#include "common/run_record.h"
#include "common/run_record_notice.h"

void announceInterruptedRuns()
{
    RunRecord record;
    std::string why;
    if (!runrecord::read(record, why)) {
        if (!why.empty())
            LogRecord(1) << "WARNING: Unable to read " << runrecord::path() << ": " << why << std::endl;
        return;
    }
    for (const RunRecord::Product& product : record.products)
        LogRecord(0) << interruptedRunNotice(product) << std::endl;
    runrecord::setFoundAtStart(record.products);
}
