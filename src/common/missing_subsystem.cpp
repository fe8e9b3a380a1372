#include "common/missing_subsystem.h"

#include "common/error.h"

void throwMissingSubsystem(const char* what, const char* file, int line)
{
    error e = internalError(file, line);
    e.nextPart(error::e_internal, error::r_none, error::s_stable, error::su_need)
        << "This build of the installer does not include " << what << ".";
    throw e;
}
