#include "components/include_from_lazy_addon.h"

#include "sources/source_config_lazy_addon.h"

IncludeFromLazyAddon::~IncludeFromLazyAddon() {}

bool IncludeFromLazyAddon::operator()(const Package* package) const
{
    const SourceConfigLazyAddon* lazy = dynamic_cast<const SourceConfigLazyAddon*>(package->getSource());
    if (!lazy)
        return true;
    if (!addon)
        return false;
    // An add-on the catalogue has dropped matches nothing.
    return lazy->getBuild().lock() == addon;
}
