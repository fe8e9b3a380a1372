#include "configurators/configuration_warning.h"

#include <optional>

#include "configurators/system_specific_configurator.h"

namespace {

std::optional<std::string>& keptWarning()
{
    static std::optional<std::string> text;
    return text;
}

} // namespace

std::string getSystemConfigurationWarning(SystemSpecificConfigurator& configurator)
{
    std::optional<std::string>& kept = keptWarning();
    if (!kept)
        kept = configurator.checkConfiguration();
    return *kept;
}

void discardSystemConfigurationWarning()
{
    keptWarning().reset();
}
