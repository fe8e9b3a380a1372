#include "common/missing_subsystem.h"

#include "common/error.h"
#include "common/log.h"

void throwMissingSubsystem(const char* what, const char* file, int line)
{
    LogRecord(3) << "Missing subsystem requested at " << file << ", line " << line << "\n";
    // The support code stays unset: the report then ends with the system state only.
    error e(error::e_internal, error::r_none, error::s_stable, 0);
    e << "This build of the installer does not include " << what << ".";
    throw e;
}
