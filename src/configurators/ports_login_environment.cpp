#include "configurators/ports_login_environment.h"

#include <cstdlib>

#include "common/log.h"
#include "common/process_helpers.h"
#include "common/secret_mask.h"
#include "configurators/ports_site_login.h"

void PortsLoginEnvironment::set(const std::vector<std::string>& locations)
{
    std::vector<EnvironmentVariable> chosen;
    std::string chosenLocation;
    for (const std::string& location : locations) {
        std::vector<EnvironmentVariable> variables = portsLoginVariables(location);
        if (variables.empty())
            continue;
        if (chosen.empty()) {
            chosen = variables;
            chosenLocation = location;
            continue;
        }
        bool same = variables.size() == chosen.size();
        for (std::vector<EnvironmentVariable>::size_type i = 0; same && i < variables.size(); ++i)
            same = variables[i].name == chosen[i].name && variables[i].value == chosen[i].value;
        if (!same)
            LogRecord(1) << "Warning: the ports tools get the login of " << maskUrlCredentials(chosenLocation)
                         << " only, not the other one of " << maskUrlCredentials(location) << std::endl;
    }

    restore();
    for (const EnvironmentVariable& variable : chosen) {
        const char* before = std::getenv(variable.name.c_str());
        saved.push_back({variable.name, before != nullptr, before ? before : ""});
        setEnv(variable.name, variable.value);
    }
}

void PortsLoginEnvironment::restore()
{
    // Backwards, so that a name set twice ends as it was first.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->wasSet)
            setEnv(it->name, it->value);
        else
            unsetEnv(it->name);
    }
    saved.clear();
}
