#include "configurators/apt_file_replace.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/private_file.h"

namespace aptfile {

namespace {

std::string directoryOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void writeFailed(const char* id, const std::string& path, int errnum)
{
    throw error(errkind::system) << formatMessage(id, path, systemErrorText(errnum));
}

} // namespace

void replace(const std::string& path, const std::string& content, mode_t mode, const std::string& like)
{
    struct stat model;
    const bool haveModel = !like.empty() && ::stat(like.c_str(), &model) == 0;

    // A dot name: APT reads neither "sources.list.d/.x" nor a stray file in etc/apt.
    std::string temporary = directoryOf(path) + "/." + baseOf(path) + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0)
        writeFailed("err_filewrite1", path, errno);

    int failure = 0;
    const mode_t wanted = haveModel ? (model.st_mode & 07777) : mode;
    if (::fchmod(fd, wanted) != 0)
        failure = errno;
    if (!failure && haveModel && (model.st_uid != ::geteuid() || model.st_gid != ::getegid()) &&
        ::fchown(fd, model.st_uid, model.st_gid) != 0)
        failure = errno;
    std::string::size_type done = 0;
    while (!failure && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failure = errno;
        else
            done += static_cast<std::string::size_type>(n);
    }
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    if (failure) {
        ::unlink(temporary.c_str());
        writeFailed("err_filewrite2", path, failure);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int why = errno;
        ::unlink(temporary.c_str());
        throw error(errkind::system) << formatMessage("err_rename", temporary, path, systemErrorText(why));
    }
}

void rename(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw error(errkind::system) << formatMessage("err_rename", from, to, systemErrorText(errno));
}

void keep(const std::string& path, const std::string& saved)
{
    fileops::remove(saved);
    if (::link(path.c_str(), saved.c_str()) == 0)
        return;
    const int why = errno;
    // Hard links are refused by some file systems; a copy holds the same bytes.
    if (why != EPERM && why != EXDEV && why != EOPNOTSUPP && why != EMLINK)
        throw error(errkind::system) << formatMessage("err_filewrite1", saved, systemErrorText(why));
    replace(saved, read(path), 0644, path);
}

std::string read(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        throw error(errkind::system) << formatMessage("err_fileread1", path, systemErrorText(errno));
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw error(errkind::system) << formatMessage("err_fileread2", path, systemErrorText(errno));
    return content.str();
}

} // namespace aptfile
