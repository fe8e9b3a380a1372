#ifndef BRIM_RUN_SELF_UPGRADE_CACHE_H
#define BRIM_RUN_SELF_UPGRADE_CACHE_H

#include <string>

namespace SelfUpgrade {

// Whether the cache directory (with or without a trailing '/') may hold a
// binary that runs as root: a real directory, not a symbolic link, owned by the
// effective user, writable by nobody else. When it may not, `why` tells what is
// wrong. Never throws.
bool cacheIsSafe(const std::string& directory, std::string* why);

// Throws `error` (err_selfupg_cache_unsafe) unless cacheIsSafe.
void requireSafeCache(const std::string& directory);

// Removes this system's binary and its checksum file from a safe cache, so that
// no later run switches to a binary found unfit; says in the log what it
// removed. Never throws.
void forgetCachedBinary();

} // namespace SelfUpgrade

#endif
