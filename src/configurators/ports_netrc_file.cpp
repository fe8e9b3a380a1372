#include "configurators/ports_netrc_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fd_guard.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/process_helpers.h"
#include "common/replace_file.h"
#include "common/secret_mask.h"
#include "configurators/ports_site_login.h"
#include "configurators/ports_private_directory.h"

namespace {

const char* const directoryPrefix = "quillmate_ports_login_";
const char* const netrcVariable = "NETRC";

// The directories this process has set: a sweep leaves them alone.
std::mutex liveMutex;
std::set<std::string> liveDirectories;

void markLive(const std::string& directory, bool live)
{
    const std::lock_guard<std::mutex> hold(liveMutex);
    if (live)
        liveDirectories.insert(directory);
    else
        liveDirectories.erase(directory);
}

bool isLive(const std::string& directory)
{
    const std::lock_guard<std::mutex> hold(liveMutex);
    return liveDirectories.count(directory) != 0;
}

void removeDirectory(const std::string& directory)
{
    boost::system::error_code failure;
    boost::filesystem::remove_all(directory, failure);
    if (failure)
        LogRecord(0) << Messages::getMessage("err_rm_tmpdir") << directory << ": " << failure.message() << std::endl;
}

// The file's text: one entry for each host, the first login given for it.
std::string netrcText(const std::vector<std::string>& locations)
{
    std::map<std::string, std::pair<NetrcEntry, std::string>> byHost;
    std::vector<std::string> hosts;
    for (const std::string& location : locations) {
        const std::optional<NetrcEntry> entry = portsNetrcEntry(location);
        if (!entry)
            continue;
        const auto found = byHost.find(entry->host);
        if (found == byHost.end()) {
            byHost.emplace(entry->host, std::make_pair(*entry, location));
            hosts.push_back(entry->host);
        } else if (found->second.first.user != entry->user || found->second.first.password != entry->password) {
            LogRecord(1) << "Warning: the ports tools get the login of " << maskUrlCredentials(found->second.second)
                         << " only, not the other one of " << maskUrlCredentials(location) << std::endl;
        }
    }
    std::string text;
    for (const std::string& host : hosts)
        text += netrcLine(byHost.at(host).first);
    return text;
}

std::string makeDirectory(const std::string& tmpDir)
{
    return makePortsPrivateDirectory(tmpDir, directoryPrefix);
}

} // namespace

PortsNetrcFile::~PortsNetrcFile()
{
    restore();
}

void PortsNetrcFile::set(const std::string& tmpDir, const std::vector<std::string>& locations)
{
    // Every login is read before anything is written.
    const std::string text = netrcText(locations);
    restore();
    if (text.empty())
        return;

    const std::string made = makeDirectory(tmpDir);
    markLive(made, true);
    directory = made;
    std::string why;
    FdGuard dir(openDirectoryNoFollow(directory, why));
    struct stat written;
    if (dir.get() < 0 || !replaceFileAt(dir.get(), "netrc", text, written, why, 0600)) {
        restore();
        throw error(errkind::system) << "Can't write file " << made << "/netrc: " << why;
    }
    netrcFile = directory + "/netrc";
    const char* before = std::getenv(netrcVariable);
    hadNetrc = before != nullptr;
    netrcBefore = before ? before : "";
    setEnv(netrcVariable, netrcFile);
}

void PortsNetrcFile::restore()
{
    if (!netrcFile.empty()) {
        if (hadNetrc)
            setEnv(netrcVariable, netrcBefore);
        else
            unsetEnv(netrcVariable);
        netrcFile.clear();
    }
    if (!directory.empty()) {
        removeDirectory(directory);
        markLive(directory, false);
        directory.clear();
    }
}

void removeLeftoverNetrcDirectories(const std::string& tmpDir)
{
    DIR* listing = ::opendir(tmpDir.c_str());
    if (!listing)
        return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strncmp(entry->d_name, directoryPrefix, std::strlen(directoryPrefix)) == 0)
            found.push_back(tmpDir + "/" + entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& path : found) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || isLive(path))
            continue;
        LogRecord(1) << "Notice: remove the ports login directory " << path << " left by an earlier run"
                     << std::endl;
        removeDirectory(path);
    }
}
