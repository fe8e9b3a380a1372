#ifndef BRIM_SYSTEM_PROXY_SETTINGS_H
#define BRIM_SYSTEM_PROXY_SETTINGS_H

#include <string>

// Applies the proxy to every later download and to the environment of child
// processes. A proxy that the user's environment already names is never
// overridden, and only variables this program set are ever removed.
void applyProxySettings(const std::string& host, int port, const std::string& user, const std::string& password);

#endif
