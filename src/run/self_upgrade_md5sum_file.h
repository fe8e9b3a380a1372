#ifndef BRIM_RUN_SELF_UPGRADE_MD5SUM_FILE_H
#define BRIM_RUN_SELF_UPGRADE_MD5SUM_FILE_H

#include <string>

namespace SelfUpgrade {

// Writes the checksum file `path` (truncating it) with the digest alone, no
// line break. Throws `error` when it cannot be written.
void writeMd5SumFile(const std::string& path, const std::string& digest);

} // namespace SelfUpgrade

#endif
