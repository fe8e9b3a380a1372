#include "sources/log_progress_step.h"

#include "common/log.h"
#include "progress/progress.h"

void logProgressStep(const std::string& id, const std::string& text)
{
    Progress().step(id, text);
    LogRecord(0) << text << std::endl;
}
