#include "configurators/zypper_repo_file.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <boost/algorithm/string/trim.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/replace_file.h"
#include "common/temporary_name.h"
#include "configurators/apt_file_replace.h"

namespace {

// zypper writes a local path as "dir:/path", a file URL as "file:/path", and
// drops the closing slash.
std::string comparable(const std::string& url)
{
    std::string text = boost::algorithm::trim_copy(url);
    for (const char* scheme : {"dir:", "file:"}) {
        const std::string s = scheme;
        if (text.compare(0, s.size(), s) == 0) {
            text = text.substr(s.size());
            while (text.compare(0, 2, "//") == 0)
                text = text.substr(1);
            break;
        }
    }
    while (text.size() > 1 && text[text.size() - 1] == '/')
        text.erase(text.size() - 1);
    return text;
}

// The first "baseurl" of the section `alias` in an ini-style repository file.
std::string baseUrl(const std::string& content, const std::string& alias)
{
    bool inSection = false;
    std::string::size_type start = 0;
    while (start < content.size()) {
        std::string::size_type end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        const std::string line = boost::algorithm::trim_copy(content.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == '[') {
            inSection = line == "[" + alias + "]";
            continue;
        }
        const std::string::size_type equals = line.find('=');
        if (inSection && equals != std::string::npos &&
            boost::algorithm::trim_copy(line.substr(0, equals)) == "baseurl")
            return boost::algorithm::trim_copy(line.substr(equals + 1));
    }
    return std::string();
}

// The file's lines, blanks at either end taken off.
std::vector<std::string> trimmedLines(const std::string& content)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < content.size()) {
        std::string::size_type end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        lines.push_back(boost::algorithm::trim_copy(content.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

} // namespace

bool isZypperRepoFileName(const std::string& name)
{
    const std::string::size_type dot = name.rfind(".repo");
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string::size_type at = dot + 5;
    if (at == name.size())
        return true;
    if (name[at] != '_' || at + 1 == name.size())
        return false;
    for (++at; at < name.size(); ++at)
        if (name[at] < '0' || name[at] > '9')
            return false;
    return true;
}

bool repoListed(const std::string& reposDir, const std::string& alias)
{
    DIR* dir = ::opendir(reposDir.c_str());
    if (!dir)
        return false;
    bool listed = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string path = reposDir + "/" + entry->d_name;
        struct stat st;
        if (!isZypperRepoFileName(entry->d_name) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::string content;
        try {
            content = aptfile::read(path);
        } catch (const error&) {
            continue;
        }
        for (const std::string& line : trimmedLines(content))
            listed = listed || line == "[" + alias + "]";
        if (listed)
            break;
    }
    ::closedir(dir);
    return listed;
}

void removeLeftoverRepoFile(const std::string& reposDir, const std::string& alias, const std::string& location)
{
    const std::string path = reposDir + "/" + alias + ".repo";
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::string content;
    try {
        content = aptfile::read(path);
    } catch (const error& e) {
        LogRecord(1) << "Warning: cannot read " << path << ": " << e.getText() << std::endl;
        return;
    }
    for (const std::string& line : trimmedLines(content))
        if (!line.empty() && line[0] == '[' && line != "[" + alias + "]")
            return;
    const std::string url = baseUrl(content, alias);
    if (!url.empty() && !sameRepoUrl(url, location))
        return;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        LogRecord(1) << "Warning: cannot remove " << path << ": " << systemErrorText(errno) << std::endl;
}

bool sameRepoUrl(const std::string& stored, const std::string& location)
{
    return !stored.empty() && comparable(stored) == comparable(location);
}

std::unique_ptr<OtherRepoFile> otherRepoFile(const std::string& reposDir, const std::string& alias,
                                            const std::string& location)
{
    const std::string path = reposDir + "/" + alias + ".repo";
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return nullptr;
    const std::string content = aptfile::read(path);
    if (sameRepoUrl(baseUrl(content, alias), location))
        return nullptr;
    std::unique_ptr<OtherRepoFile> saved(new OtherRepoFile);
    saved->path = path;
    saved->content = content;
    saved->mode = st.st_mode & 07777;
    saved->uid = st.st_uid;
    saved->gid = st.st_gid;
    return saved;
}

void OtherRepoFile::putBack() const
{
    const std::string name = path.substr(path.rfind('/') + 1);
    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor(name);
    how.write = [this](int fd) { return writeAllTo(fd, content); };
    how.mode = mode;
    how.uid = uid;
    how.gid = gid;
    const std::optional<ReplaceFailure> failure = replaceEntry(path, how);
    if (!failure)
        return;
    const char* id = failure->step == ReplaceFailure::create ? "err_filewrite1" : "err_filewrite2";
    throw error(errkind::system) << formatMessage(id, path, systemErrorText(failure->errnum));
}
