#ifndef BRIM_COMMON_PLANTED_DIRECTORY_H
#define BRIM_COMMON_PLANTED_DIRECTORY_H

#include <string>

// How far removeMovedDirectory goes into what another user left: directories
// below the moved one, and entries looked at in all.
const int plantedDepthLimit = 16;
const int plantedEntryLimit = 10000;

// Frees the fixed path `path` of a directory that another user planted there:
// renames it into a new directory of this user's alone (mode 0700, made with
// mkdtemp beside `path`, so on the same file system and under a name nobody
// can take first), where it keeps its last name. Returns true with `aside` set
// to that new directory; false with `why` set when the directory cannot be made
// or the rename fails, and false with `why` empty when nothing was at `path`
// any more. Thread-compatible.
bool movePlantedDirectory(const std::string& path, std::string& aside, std::string& why);

// Removes what movePlantedDirectory moved into `aside`, and `aside` itself,
// through descriptors: no symbolic link is followed, no other file system is
// entered, nothing is opened but directories, and the limits above bound the
// work, so that nothing the planting user does keeps the caller waiting. What
// is left stays in `aside` with a level-0 warning naming it and `path`.
void removeMovedDirectory(const std::string& aside, const std::string& path);

#endif
