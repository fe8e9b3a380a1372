#ifndef BRIM_COMMON_FILEOPS_H
#define BRIM_COMMON_FILEOPS_H

#include <cstdint>
#include <ctime>
#include <string>

// Every file-system access by path goes through here. Callers rely on how each
// operation fails:
//  - converted to `error` with a catalogue id: remove (the removal itself),
//    copy_file, copy_data, create_empty, create_directory;
//  - swallowed and read as "no": exists, is_file, is_directory;
//  - boost::filesystem::filesystem_error passed on: rename, remove_all, file_size,
//    last_write_time and the status query of remove.
namespace fileops {

// False for "http://" and "ftp://" locations and for anything that cannot be
// stat'ed (a dangling symbolic link included). Logs at level 3.
bool exists(const std::string& path);
// True for any existing entry that is not a directory (devices, sockets, pipes).
bool is_file(const std::string& path);
bool is_directory(const std::string& path);

std::uint64_t file_size(const std::string& path);
std::time_t last_write_time(const std::string& path);

// A missing path (or a dangling link) is left alone; a non-empty directory fails.
void remove(const std::string& path);
void rename(const std::string& from, const std::string& to);
void remove_all(const std::string& path);

// Replaces `target` with a copy of `source`. The target only appears once the
// copy is complete; a failed copy leaves no target at all.
void copy_file(const std::string& source, const std::string& target);
// Copies with descriptor calls and syncs the target to disk before returning.
void copy_data(const std::string& source, const std::string& target);

// Creates (or truncates to zero) a file with mode 0600 less the umask.
void create_empty(const std::string& path);
// Creates the directory and its missing parents (mode 0755 less the umask).
// False when the path already exists, whatever it is.
bool create_directory(const std::string& path);

} // namespace fileops

#endif
