#include "common/run_record_note.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/run_record.h"

namespace {

bool fitsALine(const std::string& value)
{
    return !value.empty() && value.find_first_of("\t\r\n") == std::string::npos;
}

void closeKeepingErrno(int fd)
{
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

bool appendTo(int fd, const RunRecordNote& note)
{
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 || status.st_size <= 0)
        return false;
    const unsigned long long size = static_cast<unsigned long long>(status.st_size);
    if (size + note.line.size() > runrecord::maxSize)
        return false;
    // A line glued to an unfinished one would make the whole record unreadable.
    char last = 0;
    if (::pread(fd, &last, 1, status.st_size - 1) != 1 || last != '\n')
        return false;
    ssize_t written;
    do {
        written = ::write(fd, note.line.data(), note.line.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(note.line.size()))
        return true;
    // A full disk must not leave half a line: the record would be refused whole.
    if (written > 0 && ::ftruncate(fd, status.st_size) != 0) {
        // nothing more can be done from here
    }
    return false;
}

} // namespace

namespace runrecord {

RunRecordNote doneNote(const std::string& productId, const std::string& step)
{
    RunRecordNote note;
    if (!fitsALine(productId) || !fitsALine(step))
        return note;
    note.directory = directory();
    note.file = path().substr(directory().size() + 1);
    note.line = "done\t" + productId + '\t' + step + '\n';
    return note;
}

} // namespace runrecord

bool appendRunRecordNote(const RunRecordNote& note)
{
    if (note.empty())
        return false;
    const int dirFd = ::open(note.directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    const int fd = ::openat(dirFd, note.file.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                                                          O_CLOEXEC);
    closeKeepingErrno(dirFd);
    if (fd < 0)
        return false;
    const bool appended = appendTo(fd, note);
    closeKeepingErrno(fd);
    return appended;
}
