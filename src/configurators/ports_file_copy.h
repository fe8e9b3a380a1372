#ifndef BRIM_CONFIGURATORS_PORTS_FILE_COPY_H
#define BRIM_CONFIGURATORS_PORTS_FILE_COPY_H

#include <string>
#include <sys/types.h>

// Copies `source` to `target` as a whole new file of `mode` renamed over it:
// a failure leaves the old target as it was, and a link planted at the target
// is replaced, not followed. Raises the read or write error naming the file.
void copyFileWhole(const std::string& source, const std::string& target, mode_t mode);

#endif
