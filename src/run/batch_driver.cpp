#include "run/batch_driver.h"

#include "common/error.h"
#include "common/error_kinds.h"

void runBatchMode(const BatchMachine&)
{
    throw error(errkind::internal) << "The batch run is not ready yet.";
}
