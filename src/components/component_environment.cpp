#include "components/component_environment.h"

bool environmentAllows(const std::string& systemEnvironment, const std::string& componentEnvironment)
{
    if (componentEnvironment.empty())
        return true;
    if (systemEnvironment.empty())
        return componentEnvironment == "dedicated";
    if (systemEnvironment == "qv")
        return componentEnvironment == "qv";
    if (systemEnvironment == "velda")
        return componentEnvironment == "velda";
    return false;
}
