#ifndef BRIM_SYSTEM_EXCLUSIVE_FILE_H
#define BRIM_SYSTEM_EXCLUSIVE_FILE_H

#include <cstdio>
#include <string>

// A file that a download writes, made new by this process: whatever lay at the
// path is unlinked (a symbolic link itself, never what it points to) and the
// file is created exclusively, mode 0600, close-on-exec. So a target in a
// directory that others can write to never leads the write elsewhere.
class ExclusiveFile {
public:
    // Throws err_filewrite1 (system, none, stable, maybe).
    explicit ExclusiveFile(const std::string& path);
    // Closes the file if still open; a failed close throws unless another
    // exception is already passing.
    ~ExclusiveFile() noexcept(false);

    // Empties the file and starts writing at its beginning again; throws
    // err_filewrite2.
    void restart();
    // Throws err_filewrite2 when the data cannot be written out. Closing again
    // does nothing.
    void close();

    FILE* file;
    const std::string path;

private:
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    int uncaughtAtOpen_;
};

#endif
