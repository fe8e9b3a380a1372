#ifndef BRIM_CONFIGURATORS_PORTS_PRIVATE_DIRECTORY_H
#define BRIM_CONFIGURATORS_PORTS_PRIVATE_DIRECTORY_H

#include <string>

// A fresh directory "<parent>/<prefix>XXXXXX" of mode 0700, whatever the umask:
// mkdtemp never reuses an entry, so nothing planted there is taken. Raises
// `error` of kind system (err_tmp_portsdir, the cause logged).
std::string makePortsPrivateDirectory(const std::string& parent, const std::string& prefix);

#endif
