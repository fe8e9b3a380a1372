#ifndef BRIM_COMPONENTS_COMPONENT_ENVIRONMENT_H
#define BRIM_COMPONENTS_COMPONENT_ENVIRONMENT_H

#include <string>

// Whether a component restricted to `componentEnvironment` may be offered on a
// system whose environment word is `systemEnvironment` ("" dedicated, "qv"
// container, "velda" partner platform). An empty restriction fits everywhere;
// any word the system does not know fits nowhere. Exact, case-sensitive.
bool environmentAllows(const std::string& systemEnvironment, const std::string& componentEnvironment);

#endif
