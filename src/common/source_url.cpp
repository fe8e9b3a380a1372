#include "common/source_url.h"

#include <cstring>

#include <boost/filesystem.hpp>

#include "common/fileops.h"
#include "common/log.h"
#include "common/path_text.h"
#include "common/secret_mask.h"
#include "common/url_login.h"

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

std::string fixLocal(const std::string& path)
{
    std::string fixed = path;
    if (!fileops::exists(fixed))
        return fixed;
    if (fixed[0] != '/') {
        boost::system::error_code ec;
        std::string cwd = boost::filesystem::current_path(ec).string();
        if (!ec) {
            appendIfMissing(cwd, '/');
            fixed = cwd + fixed;
        }
    }
    if (fileops::is_directory(fixed))
        appendIfMissing(fixed, '/');
    return fixed;
}

std::string fixNetwork(const std::string& location)
{
    std::string fixed = location;
    // A text that does not start with a scheme and a slash is read as libcurl
    // would guess it: "host/d://x/" is a path on host.
    if (loginStart(fixed) == 0)
        fixed = "http://" + fixed;
    const std::string::size_type hostStart = loginStart(fixed);
    if (hostStart == fixed.size())
        return std::string();
    if (fixed.find('/', hostStart) == std::string::npos)
        fixed += '/';
    else if (!endsWith(fixed, ".inf3"))
        appendIfMissing(fixed, '/');
    return fixed;
}

// A location with a login in a form libcurl reads ("http:/user:pw@host",
// "user:pw@host") takes libcurl's own spelling, scheme and all, so that every
// later reader of the text (APT, zypper, the log's mask) finds the same login.
std::string writtenAsCurlReadsIt(const std::string& location)
{
    if (isAbsolutePath(location))
        return location;
    // Without a scheme only a password makes the text a location rather
    // than a local path such as "my@dir".
    const UrlLogin login = readUrlLogin(location);
    if (!login.parsed || login.unreadable || (login.user.empty() && login.password.empty()) ||
        (loginStart(location) == 0 && login.password.empty()) || location == login.whole)
        return location;
    LogRecord(3) << "DEBUG: SourceUrl: written as " << maskUrlCredentials(login.whole) << "\n";
    return login.whole;
}

std::string fixLocation(const std::string& given)
{
    LogRecord(2) << "SourceUrl: original source url is " << maskLocation(given) << "\n";
    if (given.empty())
        return given;
    const std::string location = writtenAsCurlReadsIt(given);

    std::string fixed;
    // "file://user:pw@host/" is no local path: kept as it is, every reader
    // refuses its login.
    const bool fileWithLogin =
        startsWith(location, "file://") && location.find('@') < location.find('/', std::strlen("file://"));
    if (startsWith(location, "file://") && !fileWithLogin) {
        LogRecord(3) << "DEBUG: SourceUrl: process as local source, 'file://' proto specified.\n";
        fixed = fixLocal(location.substr(7));
    } else if (startsWith(location, "http://") || startsWith(location, "ftp://")) {
        LogRecord(3) << "DEBUG: SourceUrl: process as network source, 'http://' or 'ftp://' proto specified.\n";
        fixed = fixNetwork(location);
    } else if (location[0] == '/') {
        LogRecord(3) << "DEBUG: SourceUrl: process as local, '/' at begin is unix path.\n";
        fixed = fixLocal(location);
    } else if (location.size() >= 3 && location[1] == ':' && location[2] == '\\') {
        LogRecord(3) << "DEBUG: SourceUrl: process as local, <drive> letter and ':\\' at begin, seems windows path.\n";
        fixed = fixLocal(location);
    } else if (fileops::exists(location)) {
        LogRecord(3) << "DEBUG: SourceUrl: process as local because 'url' exist in filesystem.\n";
        fixed = fixLocal(location);
    } else {
        LogRecord(3) << "DEBUG: SourceUrl: process as network with hope on success.\n";
        fixed = fixNetwork(location);
    }
    LogRecord(2) << "SourceUrl: fixed url is " << maskLocation(fixed) << "\n";
    return fixed;
}

} // namespace

SourceUrl::SourceUrl(const std::string& location) : url_(fixLocation(location)) {}

SourceUrl& SourceUrl::operator=(const std::string& location)
{
    url_ = fixLocation(location);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const SourceUrl& url)
{
    return out << url.text();
}

bool operator==(const SourceUrl& a, const SourceUrl& b)
{
    return a.text() == b.text();
}

bool operator==(const SourceUrl& a, const std::string& b)
{
    return a.text() == b;
}

bool operator==(const std::string& a, const SourceUrl& b)
{
    return a == b.text();
}

bool operator!=(const SourceUrl& a, const SourceUrl& b)
{
    return !(a == b);
}

bool operator!=(const SourceUrl& a, const std::string& b)
{
    return !(a == b);
}

bool operator!=(const std::string& a, const SourceUrl& b)
{
    return !(a == b);
}

std::string operator+(const SourceUrl& a, const std::string& b)
{
    return a.text() + b;
}

std::string operator+(const std::string& a, const SourceUrl& b)
{
    return a + b.text();
}

bool isAbsolutePath(const std::string& location)
{
    return !location.empty() && location[0] == '/';
}

std::string getUrlDir(const std::string& location)
{
    const std::string::size_type slash = location.rfind('/');
    if (slash == std::string::npos)
        return "/";
    return location.substr(0, slash) + "/";
}

std::string getUrlFileName(const std::string& location)
{
    const std::string::size_type slash = location.rfind('/');
    if (slash == std::string::npos)
        return location;
    return location.substr(slash + 1);
}
