#ifndef BRIM_COMMON_DISK_SPACE_H
#define BRIM_COMMON_DISK_SPACE_H

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

struct statfs;

// Space the selected components need, in KiB, per target directory.
typedef std::map<std::string, std::uint64_t> DiskRequirements;

// The file-system query that the measurements make; statfs(2) unless a test
// gives fixed numbers in its place.
typedef std::function<int(const char* path, struct statfs* result)> StatfsCall;

// Directories that draw on one file system's free space.
struct FilesystemGroup {
    std::vector<std::string> directories;
    std::uint64_t freeKiB = 0; // measured for the first directory
};

// Writes, per file system, what each directory needs against what is free; true
// when every file system that could be measured has enough.
bool diskSpaceReport(const DiskRequirements& requirements, std::ostream& out, const StatfsCall& measure = StatfsCall());

// Appends one group per distinct file system; directories that cannot be measured
// are warned about and left out.
void groupDirectoriesByFilesystem(const std::vector<std::string>& directories, std::vector<FilesystemGroup>& groups,
                                  const StatfsCall& measure = StatfsCall());

// Free space for unprivileged users of the file system holding `path`; 0 (with a
// warning) when it cannot be measured.
std::uint64_t freeDiskSpaceKiB(const std::string& path, const StatfsCall& measure = StatfsCall());

#endif
