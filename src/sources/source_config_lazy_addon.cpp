#include "sources/source_config_lazy_addon.h"

SourceConfigLazyAddon::SourceConfigLazyAddon(Repository* owner, const boost::weak_ptr<Build>& build_)
    : SourceConfig(owner), build(build_)
{
}
