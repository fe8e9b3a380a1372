#ifndef BRIM_COMMON_STALE_TEMPORARIES_H
#define BRIM_COMMON_STALE_TEMPORARIES_H

#include <string>
#include <vector>

// Removes from the directory open as `dirFd` the temporaries that an
// interrupted replacement left: entries named as the replacer names them for
// one of `prefixes`, and only regular files or symbolic links (the links
// themselves, never what they point to); directories and everything else stay.
// A live replacement's temporary would be taken too: call it only while holding
// the installer lock, on a directory that only a locked run writes through the
// replacer. Each removal is logged with `shownDir`, a failed one as a warning.
// Returns the names removed. Thread-compatible.
std::vector<std::string> removeStaleTemporaries(int dirFd, const std::vector<std::string>& prefixes,
                                                const std::string& shownDir);

#endif
