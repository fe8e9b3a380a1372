#ifndef BRIM_SOURCES_PACKAGE_FILE_WALK_H
#define BRIM_SOURCES_PACKAGE_FILE_WALK_H

#include <string>
#include <vector>

// The regular files whose names end in ".rpm" at any depth under `directory`,
// sorted by path. Each path is `directory` without its trailing '/', then '/'
// and the path below it, so a trailing '/' makes no difference. Symbolic links
// inside the tree are not followed, neither to directories nor to files, so
// nothing outside it is listed; `directory` itself may be a link.
//
// An empty `directory` lists nothing. A sub-directory that cannot be read is logged at level 1 and skipped; the
// walk itself never fails. Touches only the file system.
std::vector<std::string> listPackageFiles(const std::string& directory);

#endif
