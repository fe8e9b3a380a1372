#ifndef BRIM_SYSTEM_RELATIVE_NAME_H
#define BRIM_SYSTEM_RELATIVE_NAME_H

#include <string>

// Whether a file name that came from outside (a server, a descriptor, a record)
// may be put under a local directory: it must not be absolute nor hold a ".."
// segment, so that the directory followed by the name stays inside the directory.
bool staysInside(const std::string& relativeName);

#endif
