#include "system/file_fetcher.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

#include <boost/algorithm/string/predicate.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/md5.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "common/secret_mask.h"
#include "common/source_url.h"
#include "system/downloader.h"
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

void setMode(const std::string& path, unsigned mode)
{
    if (mode != 0 && ::chmod(path.c_str(), mode) != 0)
        throw fileWriteError(FileStep::open, path, errno);
}

// A download that failed or was rejected leaves nothing behind; the copy
// already in place, if any, is untouched.
void discard(const std::string& partial)
{
    if (std::remove(partial.c_str()) == 0 || errno == ENOENT)
        return;
    const int why = errno;
    LogRecord(1) << "Warning: cannot remove " << partial << ": " << systemErrorText(why) << std::endl;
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

std::string FileFetcher::getFile(const std::string& relativePath, const std::string& expectedMd5)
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

    std::string resultPath = targetDir + localName(remotePath);
    std::string checkedPath;
    if (local) {
        resultPath = sourceUrls.front() + remotePath;
        checkedPath = resultPath;
    } else {
        if (!quiet)
            LogRecord(0) << Messages::getMessage("download_file") << remotePath << ": ";
        if (!expectedMd5.empty()) {
            LogRecord(3) << "FileFetcher: calculate md5sum of " << resultPath << std::endl;
            if (sameSum(md5File(resultPath), expectedMd5)) {
                LogRecord(0) << Messages::getMessage("download_completed") << std::endl;
                setMode(resultPath, fileMode);
                return resultPath;
            }
        }

        checkedPath = resultPath + ".tmp";
        std::unique_ptr<Downloader> downloader = Downloader::create(checkedPath, remotePath);
        for (const std::string& url : sourceUrls)
            downloader->addSourceUrl(url);
        if (!user.empty()) {
            LogRecord(3) << "FileFetcher: set auth for downloader: user=" << user << std::endl;
            downloader->setAuth(user, password);
        }
        if (!quiet)
            downloader->enableProgress();
        try {
            downloader->download();
        } catch (...) {
            discard(checkedPath);
            throw;
        }
    }

    if (!fileops::is_file(checkedPath))
        throw error(errkind::unavailable) << formatMessage("err_misfile", checkedPath);

    if (!expectedMd5.empty()) {
        const std::string sum = md5File(checkedPath);
        if (!sameSum(sum, expectedMd5)) {
            LogRecord(2) << "MD5 missmatch: " << sum << std::endl;
            if (!local)
                discard(checkedPath);
            throw error(errkind::system) << formatMessage("err_mk5check", checkedPath);
        }
    }

    // rename replaces the old copy in one step: there is never a moment without one.
    if (!local) {
        fileops::rename(checkedPath, resultPath);
        setMode(resultPath, fileMode);
    }
    return resultPath;
}
