#include "webfront/cert_file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/private_file.h"

namespace sslcert {

namespace {

// A key and certificate take a few kilobytes; anything far larger is not ours.
const std::size_t maxFileSize = 1024 * 1024;

// A hidden name beside `path`: rename only replaces atomically within one file system.
std::string temporaryTemplate(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return "." + path + ".XXXXXX";
    return path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
}

bool writeAll(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool replaceCertificateFile(const std::string& path, const std::string& content, std::string& why)
{
    std::string name = temporaryTemplate(path);
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        why = systemErrorText(errno);
        return false;
    }
    name = buffer.data();

    // The mode must not depend on the caller's umask.
    bool ok = fchmod(fd, 0600) == 0 && writeAll(fd, content) && fsync(fd) == 0;
    if (!ok)
        why = systemErrorText(errno);
    if (::close(fd) != 0 && ok) {
        why = systemErrorText(errno);
        ok = false;
    }
    if (ok && ::rename(name.c_str(), path.c_str()) != 0) {
        why = systemErrorText(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(name.c_str());
    return ok;
}

bool readCertificateFile(const std::string& path, std::string& content, std::string& why)
{
    const int fd = openPrivateFile(path, O_RDONLY, 0, why);
    if (fd < 0)
        return false;
    content.clear();
    char chunk[8192];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            why = systemErrorText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(chunk, static_cast<std::size_t>(n));
        if (content.size() > maxFileSize) {
            why = "the file is too large";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

} // namespace sslcert
