#include "common/fileops.h"

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/secret_mask.h"
#include "common/messages.h"
#include "common/private_file.h"

namespace fs = boost::filesystem;

namespace {

bool found(const fs::file_status& st)
{
    return st.type() != fs::status_error && st.type() != fs::file_not_found;
}

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

namespace fileops {

bool exists(const std::string& path)
{
    // The answer continues this log line.
    // A location may reach here with its login.
    LogRecord(3) << "fileops::exists: " << maskLocation(path);
    if (startsWith(path, "http://") || startsWith(path, "ftp://")) {
        LogRecord(3) << "no (not local)" << std::endl;
        return false;
    }
    try {
        if (found(fs::status(path))) {
            LogRecord(3) << " - yes" << std::endl;
            return true;
        }
        LogRecord(3) << " - no" << std::endl;
        return false;
    } catch (const fs::filesystem_error& e) {
        LogRecord(3) << " -  " << e.what() << std::endl;
        return false;
    }
}

bool is_file(const std::string& path)
{
    try {
        return found(fs::status(path)) && !fs::is_directory(path);
    } catch (const fs::filesystem_error& e) {
        LogRecord(3) << e.what() << std::endl;
        return false;
    }
}

bool is_directory(const std::string& path)
{
    try {
        return fs::is_directory(path);
    } catch (const fs::filesystem_error& e) {
        LogRecord(3) << e.what() << std::endl;
        return false;
    }
}

std::uint64_t file_size(const std::string& path)
{
    return fs::file_size(path);
}

std::time_t last_write_time(const std::string& path)
{
    return fs::last_write_time(path);
}

void remove(const std::string& path)
{
    LogRecord(3) << "fileops::remove(" << path << ")" << std::endl;
    if (!found(fs::status(path)))
        return;
    try {
        fs::remove(path);
    } catch (const boost::system::system_error& e) {
        throw error(errkind::system) << formatMessage("err_rmfile2", path, e.code().message());
    }
}

void rename(const std::string& from, const std::string& to)
{
    LogRecord(3) << "fileops::rename(" << from << ", " << to << ")" << std::endl;
    fs::rename(from, to);
}

void remove_all(const std::string& path)
{
    LogRecord(3) << "fileops::remove_all(" << path << ")" << std::endl;
    fs::remove_all(path);
}

void create_empty(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 || ::close(fd) != 0)
        throw fileWriteError(FileStep::open, path, errno, errkind::system_retry);
}

bool create_directory(const std::string& path)
{
    LogRecord(3) << "fileops::create_directory(" << path << ")" << std::endl;
    if (exists(path))
        return false;

    // Each prefix ending before a '/' (a leading one aside), then the whole path.
    // An empty path reaches mkdir("") and fails there rather than passing as done.
    const std::string::size_type length = path.size();
    for (std::string::size_type i = length == 0 ? 0 : 1; i <= length; ++i) {
        if (i != length && path[i] != '/')
            continue;
        const std::string prefix = path.substr(0, i);
        struct stat st;
        if (::stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        if (::mkdir(prefix.c_str(), 0755) != 0) {
            const std::string why = systemErrorText(errno);
            LogRecord(1) << "Can't create directory " << path << ": error in create " << prefix << ": " << why
                         << std::endl;
            throw error(errkind::system) << formatMessage("err_mkdir", path, why);
        }
    }
    return true;
}

} // namespace fileops
