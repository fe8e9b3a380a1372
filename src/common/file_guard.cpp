#include "common/file_guard.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/types.h>

#include "common/error_kinds.h"

// fopen gives 64-bit offsets only where off_t is 64 bits wide.
static_assert(sizeof(off_t) == 8, "large file support is required");

FileGuard::FileGuard(const std::string& name, const char* mode)
    : file(nullptr), path(name), writing(std::strchr(mode, 'w') != nullptr),
      uncaughtAtOpen_(std::uncaught_exceptions())
{
    // The program starts other programs; they must not inherit the file.
    const std::string closeOnExec = std::string(mode) + "e";
    file = std::fopen(path.c_str(), closeOnExec.c_str());
    if (!file)
        throw writing ? fileWriteError(FileStep::open, path, errno) : fileReadError(FileStep::open, path, errno);
}

FileGuard::FileGuard(FILE* open, const std::string& name, bool forWriting)
    : file(open), path(name), writing(forWriting), uncaughtAtOpen_(std::uncaught_exceptions())
{
}

FileGuard::~FileGuard() noexcept(false)
{
    if (std::uncaught_exceptions() > uncaughtAtOpen_) {
        if (file)
            std::fclose(file);
        return;
    }
    close();
}

void FileGuard::close()
{
    if (!file)
        return;
    FILE* open = file;
    file = nullptr;
    if (std::fclose(open) != 0)
        throw writing ? fileWriteError(FileStep::use, path, errno) : fileReadError(FileStep::use, path, errno);
}
