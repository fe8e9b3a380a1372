#include "common/file_guard.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <sys/types.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/private_file.h"

// fopen gives 64-bit offsets only where off_t is 64 bits wide.
static_assert(sizeof(off_t) == 8, "large file support is required");

namespace {

error fileError(const char* id, const std::string& path, int errnum)
{
    error e(error::e_system, error::r_none, error::s_stable, error::su_maybe);
    e << formatMessage(id, path, systemErrorText(errnum));
    return e;
}

} // namespace

FileGuard::FileGuard(const std::string& name, const char* mode)
    : file(nullptr), path(name), writing(std::strchr(mode, 'w') != nullptr),
      uncaughtAtOpen_(std::uncaught_exceptions())
{
    // The program starts other programs; they must not inherit the file.
    const std::string closeOnExec = std::string(mode) + "e";
    file = std::fopen(path.c_str(), closeOnExec.c_str());
    if (!file)
        throw fileError(writing ? "err_filewrite1" : "err_fileread1", path, errno);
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
        throw fileError(writing ? "err_filewrite2" : "err_fileread2", path, errno);
}
