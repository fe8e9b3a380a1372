#include "system/gzip_reader.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

#include <zlib.h>

#include "common/error.h"
#include "common/error_kinds.h"

namespace {

[[noreturn]] void damaged(const std::string& path, const char* reason)
{
    error e(errkind::system);
    e << "The compressed file " << path << " is damaged: " << reason;
    throw e;
}

} // namespace

GzipReader::GzipReader(const std::string& path) : path_(path), file_(nullptr)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw fileReadError(FileStep::open, path, errno);
    file_ = gzdopen(fd, "rb");
    if (!file_) {
        const int saved = errno;
        close(fd);
        throw fileReadError(FileStep::open, path, saved ? saved : ENOMEM);
    }
}

GzipReader::~GzipReader()
{
    if (file_)
        gzclose_r(file_);
}

std::size_t GzipReader::read(char* buffer, std::size_t size)
{
    const unsigned piece = size > static_cast<std::size_t>(INT_MAX) ? static_cast<unsigned>(INT_MAX)
                                                                     : static_cast<unsigned>(size);
    const int got = gzread(file_, buffer, piece);
    int code = Z_OK;
    const char* reason = gzerror(file_, &code);
    if (got < 0 || (code != Z_OK && code != Z_STREAM_END))
        damaged(path_, reason);
    return static_cast<std::size_t>(got);
}
