#include "system/file_fetcher.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/algorithm/string/predicate.hpp>

#include "common/directory_walk.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/md5.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "system/downloader.h"
#include "system/exclusive_file.h"
#include "system/relative_name.h"

namespace {

// Characters some file systems will not take in a name.
const char* const unsafeCharacters = ":*?<>|";

std::string localName(const std::string& remotePath)
{
    std::string name = remotePath;
    for (char& c : name)
        for (const char* bad = unsafeCharacters; *bad; ++bad)
            if (c == *bad)
                c = '_';
    return name;
}

// Sums are compared as numbers: servers and descriptors write either case.
bool sameSum(const std::string& computed, const std::string& expected)
{
    return !computed.empty() && boost::algorithm::iequals(computed, expected);
}

// Through the descriptor: a name can be swapped under a chmod by path.
void setMode(int fd, const std::string& shownPath, unsigned mode)
{
    if (mode != 0 && ::fchmod(fd, mode) != 0)
        throw fileWriteError(FileStep::open, shownPath, errno);
}

// A download that failed or was rejected leaves nothing behind; the copy
// already in place, if any, is untouched.
void discard(int dirFd, const std::string& name, const std::string& shownPath)
{
    if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT)
        return;
    const int why = errno;
    LogRecord(1) << "Warning: cannot remove " << shownPath << ": " << systemErrorText(why) << std::endl;
}

[[noreturn]] void cannotMakeDirectory(const std::string& directory, int errnum)
{
    error failure(errkind::system);
    failure << formatMessage("err_mkdir", directory, systemErrorText(errnum));
    failure.nextPart(errkind::system) << formatMessage("err_download_mkdir", directory);
    throw failure;
}

// The target as the operator named it: made when missing, and any link on its
// own path followed, since that path is the operator's choice.
int openTarget(const std::string& targetDir)
{
    // Named without the final '/' the fetcher keeps.
    const std::string shown =
        targetDir.size() > 1 && targetDir.back() == '/' ? targetDir.substr(0, targetDir.size() - 1) : targetDir;
    try {
        fileops::create_directory(shown);
    } catch (error& e) {
        e.nextPart(errkind::system) << formatMessage("err_download_mkdir", shown);
        throw;
    }
    const int fd = ::open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        cannotMakeDirectory(shown, errno);
    return fd;
}

// Below the target every directory is made and opened without following a
// link: whoever can write into the tree must not turn root's writes elsewhere.
int openFileDirectory(int targetFd, const std::string& targetDir, const std::string& subdir, unsigned mode)
{
    DirectoryWalk how;
    how.create = true;
    how.mode = mode;
    WalkFailure failure;
    const int fd = walkDirectoryAt(targetFd, subdir, how, failure);
    if (fd >= 0)
        return fd;
    const std::string shown = targetDir + failure.walked;
    if (failure.kind == WalkFailure::notDirectory)
        throw error(errkind::system) << formatMessage("err_unsafe_directory", shown);
    cannotMakeDirectory(shown, failure.errnum);
}

// The regular file `name` of the directory, a link not followed; -1 when
// there is none. Non-blocking, so that a planted FIFO cannot hold the run.
int openRegularAt(int dirFd, const std::string& name)
{
    FdGuard fd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return fd.release();
}

// Whether the last component of the name is empty or ".": joined to a
// directory, such a name is that directory, never a file of it.
bool namesNoFile(const std::string& name)
{
    const std::string::size_type slash = name.rfind('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    return last.empty() || last == ".";
}

} // namespace

FileFetcher::FileFetcher(const std::string& sourceLocation, const std::string& target)
    : mainSourceUrl(sourceLocation), targetDir(target), quiet(false)
{
    // A login no tool can read is refused before anything is fetched.
    splitUrlCredentials(sourceLocation);
    appendIfMissing(targetDir, '/');
    sourceUrls.push_back(getUrlDir(sourceLocation));
    LogRecord(2) << "FileFetcher new object: " << "target_dir=" << targetDir << ", "
                 << "main_source_url=" << maskUrlCredentials(sourceUrls.front()) << std::endl;
}

void FileFetcher::setSubdirsOffset(const std::string& subdir)
{
    if (subdir.empty())
        return;
    subdirsOffset += subdir;
    appendIfMissing(subdirsOffset, '/');
    LogRecord(3) << "FileFetcher: current subdirs offset is " << subdirsOffset << std::endl;
}

std::string FileFetcher::getFile(const std::string& relativePath, const std::string& expectedMd5, FileKind kind,
                                 std::int64_t declaredSize)
{
    LogRecord(2) << "FileFetcher: get file (" << subdirsOffset << ")/" << relativePath << std::endl;

    const std::string remotePath = subdirsOffset + relativePath;
    const bool local = isAbsolutePath(mainSourceUrl);
    // The name on its own too: after an offset, "/etc/x" would pass as "dir//etc/x".
    if (!staysInside(relativePath) || !staysInside(remotePath))
        throw error(errkind::repository)
            << formatMessage("err_unsafe_file_name", remotePath, local ? sourceUrls.front() : targetDir);
    if (namesNoFile(remotePath))
        throw error(errkind::repository)
            << formatMessage("err_no_file_name", remotePath, local ? sourceUrls.front() : targetDir);

    if (local)
        return fetchLocal(sourceUrls.front() + remotePath, expectedMd5);
    return download(remotePath, expectedMd5, transfer::sizeBound(kind, declaredSize));
}

std::string FileFetcher::fetchLocal(const std::string& path, const std::string& expectedMd5) const
{
    if (!fileops::is_file(path))
        throw error(errkind::unavailable) << formatMessage("err_misfile", path);
    if (!expectedMd5.empty()) {
        const std::string sum = md5File(path);
        if (!sameSum(sum, expectedMd5)) {
            LogRecord(2) << "MD5 missmatch: " << sum << std::endl;
            throw error(errkind::system) << formatMessage("err_mk5check", path);
        }
    }
    return path;
}

std::string FileFetcher::download(const std::string& remotePath, const std::string& expectedMd5,
                                  std::uint64_t maxBytes) const
{
    const std::string local = localName(remotePath);
    const std::string::size_type slash = local.rfind('/');
    const std::string subdir = slash == std::string::npos ? std::string() : local.substr(0, slash);
    const std::string name = slash == std::string::npos ? local : local.substr(slash + 1);
    const std::string resultPath = targetDir + local;

    if (!quiet)
        LogRecord(0) << Messages::getMessage("download_file") << remotePath << ": ";
    FdGuard dir(-1);
    {
        const FdGuard target(openTarget(targetDir));
        dir.reset(openFileDirectory(target.get(), targetDir, subdir, directoryMode));
    }

    if (!expectedMd5.empty()) {
        LogRecord(3) << "FileFetcher: calculate md5sum of " << resultPath << std::endl;
        const FdGuard existing(openRegularAt(dir.get(), name));
        if (existing.get() >= 0 && sameSum(md5Descriptor(existing.get()), expectedMd5)) {
            LogRecord(0) << Messages::getMessage("download_completed") << std::endl;
            setMode(existing.get(), resultPath, fileMode);
            return resultPath;
        }
    }

    const std::string partialName = name + ".tmp";
    const std::string partialPath = resultPath + ".tmp";
    try {
        ExclusiveFile partial(dir.get(), partialName, partialPath);
        std::unique_ptr<Downloader> downloader = Downloader::create(partial, remotePath, maxBytes);
        for (const std::string& url : sourceUrls)
            downloader->addSourceUrl(url);
        if (!user.empty()) {
            LogRecord(3) << "FileFetcher: set auth for downloader: user=" << user << std::endl;
            downloader->setAuth(user, password);
        }
        if (!quiet)
            downloader->enableProgress();
        downloader->download();
        setMode(fileno(partial.file), partialPath, fileMode);
        partial.close();

        const FdGuard fetched(openRegularAt(dir.get(), partialName));
        if (fetched.get() < 0)
            throw error(errkind::unavailable) << formatMessage("err_misfile", partialPath);
        if (!expectedMd5.empty()) {
            const std::string sum = md5Descriptor(fetched.get());
            if (!sameSum(sum, expectedMd5)) {
                LogRecord(2) << "MD5 missmatch: " << sum << std::endl;
                throw error(errkind::system) << formatMessage("err_mk5check", partialPath);
            }
        }
        // rename replaces the old copy in one step: there is never a moment without one.
        if (::renameat(dir.get(), partialName.c_str(), dir.get(), name.c_str()) != 0)
            throw fileWriteError(FileStep::use, resultPath, errno);
    } catch (...) {
        discard(dir.get(), partialName, partialPath);
        throw;
    }
    return resultPath;
}
