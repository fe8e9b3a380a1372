#ifndef BRIM_SYSTEM_SECRET_FREE_ENVIRONMENT_H
#define BRIM_SYSTEM_SECRET_FREE_ENVIRONMENT_H

#include <string>
#include <vector>

// The entries ("NAME=value") of `environment` (a null-terminated list, such as
// environ) that programs a product brings along (install actions, component
// checkers) may see: the web interface's secret, session id and status
// cookie, and the proxy's and a ports source's credentials are left out; a
// proxy address keeps its scheme, host and port but loses any
// "user:password@". Order is kept.
std::vector<std::string> secretFreeEnvironment(const char* const* environment);

// Whether the entry names a variable that is left out as a whole.
bool isSecretVariable(const std::string& entry);

#endif
