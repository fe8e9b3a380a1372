#ifndef BRIM_COMMON_FILE_GUARD_H
#define BRIM_COMMON_FILE_GUARD_H

#include <cstdio>
#include <string>

// An owned stdio file. Opening and closing failures are `error`s naming the path;
// a mode with 'w' anywhere counts as writing, every other mode ("a", "r+" too) as
// reading, which only chooses between the read and write message texts.
class FileGuard {
public:
    // Opens `path` close-on-exec; throws err_filewrite1 / err_fileread1.
    FileGuard(const std::string& path, const char* mode);
    // Closes the file if still open. A failed close throws, unless the guard is
    // being destroyed by another exception passing, which then goes on alone.
    ~FileGuard() noexcept(false);

    // Closes the file now; throws err_filewrite2 / err_fileread2 when fclose fails.
    // Closing again does nothing.
    void close();

    FILE* file;
    const std::string path;
    const bool writing;

protected:
    // Takes over a file the derived kind opened its own way.
    FileGuard(FILE* open, const std::string& path, bool writing);

private:
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

    int uncaughtAtOpen_;
};

// The guard of `path` opened with `mode` (as for fopen). Returned without a copy:
//   FileGuard guard = openFile(path, "r");
inline FileGuard openFile(const std::string& path, const char* mode)
{
    return FileGuard(path, mode);
}

#endif
