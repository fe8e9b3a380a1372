#include "params/param_manager.h"

#include "common/missing_subsystem.h"

// Placeholder until the creation from setting elements lands.
void ParamManager::createParams(QmComponent*, const TiXmlElement&)
{
    throwMissingSubsystem("component settings", __FILE__, __LINE__);
}

void ParamManager::create(QmComponent*, const TiXmlElement&, const param_ptr&, const std::string&)
{
    throwMissingSubsystem("component settings", __FILE__, __LINE__);
}

param_ptr ParamManager::createSetting(QmComponent*, const TiXmlElement&)
{
    throwMissingSubsystem("component settings", __FILE__, __LINE__);
}

std::string ParamManager::get_localized_text_from_subnode(const TiXmlElement&, const std::string&)
{
    throwMissingSubsystem("component settings", __FILE__, __LINE__);
}
