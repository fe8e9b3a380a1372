#include "params/param_manager.h"

#include "common/missing_subsystem.h"

// Placeholder until the answers file and the export files land: nothing is
// written, so nothing can be lost.
void ParamManager::save() {}

void ParamManager::exportToFiles()
{
    throwMissingSubsystem("component settings export", __FILE__, __LINE__);
}
