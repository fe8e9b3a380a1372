#include "params/param_manager.h"

#include "common/missing_subsystem.h"

// Placeholder until the walk lands.
void ParamManager::load()
{
    throwMissingSubsystem("parameter walk", __FILE__, __LINE__);
}

void ParamManager::accept(Visitor&, const param_ptr&, bool)
{
    throwMissingSubsystem("parameter walk", __FILE__, __LINE__);
}

int ParamManager::countComponentsWithParams()
{
    throwMissingSubsystem("parameter walk", __FILE__, __LINE__);
}

int ParamManager::countComponentsWithAllParamsSet()
{
    throwMissingSubsystem("parameter walk", __FILE__, __LINE__);
}
