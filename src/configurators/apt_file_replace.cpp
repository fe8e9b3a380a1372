#include "configurators/apt_file_replace.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/replace_file.h"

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

std::string temporaryPrefix(const std::string& name)
{
    // A dot name: APT reads neither "sources.list.d/.x" nor a stray file in etc/apt.
    return "." + name + ".";
}

namespace {

void replaceWith(const std::string& path, const std::string& content, mode_t mode, const std::string& like,
                 bool modeOfLike)
{
    struct stat model;
    const bool haveModel = !like.empty() && ::stat(like.c_str(), &model) == 0;

    FileReplacement how;
    how.temporaryPrefix = temporaryPrefix(baseOf(path));
    how.write = [&content](int fd) { return writeAllTo(fd, content); };
    how.mode = haveModel && modeOfLike ? (model.st_mode & 07777) : mode;
    if (haveModel && (model.st_uid != ::geteuid() || model.st_gid != ::getegid())) {
        how.uid = model.st_uid;
        how.gid = model.st_gid;
    }
    const std::optional<ReplaceFailure> failure = replaceEntry(path, how);
    if (!failure)
        return;
    switch (failure->step) {
    case ReplaceFailure::create:
        writeFailed("err_filewrite1", path, failure->errnum);
    case ReplaceFailure::rename:
        throw error(errkind::system) << formatMessage("err_rename", directoryOf(path) + "/" + failure->temporary, path,
                                                      systemErrorText(failure->errnum));
    case ReplaceFailure::write:
    case ReplaceFailure::owner:
    case ReplaceFailure::mode:
    case ReplaceFailure::sync:
    case ReplaceFailure::close:
        break;
    }
    writeFailed("err_filewrite2", path, failure->errnum);
}

} // namespace

void replace(const std::string& path, const std::string& content, mode_t mode, const std::string& like)
{
    replaceWith(path, content, mode, like, true);
}

void replacePrivate(const std::string& path, const std::string& content, const std::string& like)
{
    replaceWith(path, content, 0600, like, false);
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
