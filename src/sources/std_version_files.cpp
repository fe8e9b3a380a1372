// The version files of the standard products and the installed version the
// catalogue asks for.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/version.h"
#include "sources/shell_words.h"
#include "sources/source_sys_std.h"

namespace {

// A version file holds one short line; anything longer is cut here.
const std::size_t maxHead = 4096;

// Up to maxHead bytes from the start of the file at `path`, cut before the
// first line break when `firstLine` is set. False when it cannot be opened or
// read, or is no regular file (a FIFO or a device must not hold the run up).
bool readHead(const std::string& path, bool firstLine, std::string& head)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    head.clear();
    char buffer[maxHead];
    while (ok && head.size() < maxHead) {
        const ssize_t got = ::read(fd, buffer, maxHead - head.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
        } else if (got == 0) {
            break;
        } else {
            head.append(buffer, static_cast<std::size_t>(got));
            if (firstLine && head.find('\n') != std::string::npos)
                break;
        }
    }
    ::close(fd);
    if (ok && firstLine) {
        const std::size_t end = head.find('\n');
        if (end != std::string::npos)
            head.erase(end);
    }
    return ok;
}

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

SourceSysStd::VersionFiles& SourceSysStd::versionFiles()
{
    static VersionFiles files;
    return files;
}

std::string SourceSysStd::readOrvaneVersion()
{
    const std::string path = versionFiles().orvane;
    std::string line;
    if (!readHead(path, true, line)) {
        LogRecord(3) << "Can't open Orvane version file, assume Orvane is not installed." << std::endl;
        return std::string();
    }
    std::vector<std::string> words;
    try {
        words = splitShellWords(line);
    } catch (error& e) {
        // A line the splitter refuses is as broken as one that is too short.
        e.nextPart(error::e_system, error::r_none, error::s_stable, error::su_need)
            << formatMessage("err_bad_prodverfile", path);
        throw;
    }
    if (words.size() < 4) {
        error e(error::e_system, error::r_none, error::s_stable, error::su_need);
        e << formatMessage("err_bad_prodverfile", path);
        throw e;
    }
    return words[0] + "-" + words[3];
}

std::string SourceSysStd::readLumbrelVersion()
{
    const std::string path = versionFiles().lumbrel;
    if (!fileops::exists(path)) {
        LogRecord(3) << "lumbrel version file " << path << " not exists." << std::endl;
        return std::string();
    }
    std::string head;
    if (!readHead(path, false, head))
        return std::string();
    std::size_t begin = 0;
    while (begin < head.size() && isBlank(head[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < head.size() && !isBlank(head[end]))
        ++end;
    return head.substr(begin, end - begin);
}

std::string SourceSysStd::getStdProductVersion(const std::string& productId, const std::string& systemName)
{
    std::string version;
    if (productId == "orvane" || productId.compare(0, 6, "ORVANE") == 0)
        version = readOrvaneVersion();
    else if (productId == "lumbrel")
        version = readLumbrelVersion();
    if (version.empty())
        return version;

    version.erase(std::min(version.find('-'), version.size()));
    // Panels past 8.2.0 on FreeBSD are not taken as installed.
    if (productId == "orvane" && systemName == "FreeBSD" && Version(version) > Version("8.2.0"))
        return std::string();
    return version;
}
