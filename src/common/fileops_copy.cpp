#include "common/fileops.h"

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"

namespace {

// Owns one descriptor; whatever path leaves the scope closes it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(-1); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now. False (errno set) when the close reported an error; the
    // descriptor is gone either way, so it is never closed twice.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd_;
};

int openRetrying(const std::string& path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

enum PumpResult { pump_done, pump_read_failed, pump_write_failed };

// Moves everything from `in` to `out`. Interrupted calls are repeated and a
// partial write is continued, so only a real failure stops it (errno tells why).
PumpResult pump(int in, int out, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(in, buffer, size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return pump_read_failed;
        }
        if (got == 0)
            return pump_done;
        std::size_t written = 0;
        while (written < static_cast<std::size_t>(got)) {
            const ssize_t put = ::write(out, buffer + written, static_cast<std::size_t>(got) - written);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return pump_write_failed;
            }
            written += static_cast<std::size_t>(put);
        }
    }
}

// copy_data's last steps put the call that failed in front of the file error.
[[noreturn]] void failFinishing(const char* call, const char* id, const std::string& path, int errnum)
{
    throw error(errkind::system_retry) << call << formatMessage(id, path, systemErrorText(errnum));
}

error copyRefused(const char* id, const std::string& source, const std::string& target)
{
    error e(errkind::system);
    e << formatMessage(id, source, target);
    return e;
}

// A new file beside the target that takes the target's name only through
// commit(); until then leaving the scope removes it.
class TemporaryBeside {
public:
    // valid() tells whether a file was made; errno tells why not.
    explicit TemporaryBeside(const std::string& target) : committed_(false)
    {
        // O_EXCL makes the name ours; a name somebody else holds just draws another.
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = boost::filesystem::unique_path(target + ".%%%%%%%%").string();
            fd_.reset(openRetrying(path_, O_WRONLY | O_CREAT | O_EXCL, 0666));
            if (fd_.valid() || errno != EEXIST)
                break;
        }
        if (!fd_.valid())
            path_.clear();
    }
    ~TemporaryBeside()
    {
        if (!committed_ && !path_.empty())
            ::unlink(path_.c_str());
    }
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    bool close() { return fd_.close(); }
    bool commit(const std::string& target)
    {
        committed_ = ::rename(path_.c_str(), target.c_str()) == 0;
        return committed_;
    }

private:
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    std::string path_;
    Descriptor fd_;
    bool committed_;
};

} // namespace

namespace fileops {

void copy_file(const std::string& source, const std::string& target)
{
    LogRecord(3) << "fileops::copy_file(" << source << ", " << target << ")" << std::endl;
    if (!exists(source))
        throw error(errkind::system) << formatMessage("err_copy1", source);
    if (is_directory(source))
        throw copyRefused("err_copy2", source, target);
    remove(target);
    usleep(100 * 1000);
    if (exists(target))
        throw copyRefused("err_copy3", source, target);

    // Written under a temporary name first: an interrupted or failed copy must
    // not leave a truncated file where the target is expected.
    Descriptor in(openRetrying(source, O_RDONLY));
    if (!in.valid())
        throw fileReadError(FileStep::open, source, errno);
    TemporaryBeside out(target);
    if (!out.valid())
        throw fileWriteError(FileStep::open, target, errno);
    std::vector<char> buffer(65536);
    switch (pump(in.get(), out.fd(), buffer.data(), buffer.size())) {
    case pump_read_failed: throw fileReadError(FileStep::use, source, errno);
    case pump_write_failed: throw fileWriteError(FileStep::use, target, errno);
    case pump_done: break;
    }
    if (!out.close() || !out.commit(target))
        throw fileWriteError(FileStep::use, target, errno);
}

void copy_data(const std::string& source, const std::string& target)
{
    Descriptor in(openRetrying(source, O_RDONLY));
    if (!in.valid())
        throw fileReadError(FileStep::open, source, errno, errkind::system_retry);
    Descriptor out(openRetrying(target, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (!out.valid())
        throw fileWriteError(FileStep::open, target, errno, errkind::system_retry);
    char buffer[4096];
    switch (pump(in.get(), out.get(), buffer, sizeof buffer)) {
    case pump_read_failed: throw fileReadError(FileStep::use, source, errno, errkind::system_retry);
    case pump_write_failed: throw fileWriteError(FileStep::use, target, errno, errkind::system_retry);
    case pump_done: break;
    }
    if (::fsync(out.get()) != 0)
        failFinishing("[fsync] ", "err_filewrite2", target, errno);
    if (!out.close())
        failFinishing("[close] ", "err_filewrite2", target, errno);
    if (!in.close())
        failFinishing("[close] ", "err_fileread2", source, errno);
}

} // namespace fileops
