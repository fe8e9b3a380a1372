#ifndef BRIM_TESTS_THROWAWAY_LOGIN_REPO_SERVER_H
#define BRIM_TESTS_THROWAWAY_LOGIN_REPO_SERVER_H

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "system/http_test_server.h"

namespace test {

// The login the server below takes, and the location prefix that gives it.
inline const char* const loginUser = "joe";
// A quote in it: libcurl, APT and zypper take one as part of a password.
inline const char* const loginPassword = "s3cret'q7";

// Serves the directory `dir` under the URL path `mount` on the loopback to
// requests that carry the login above (basic authentication), and 401 to any
// other. Lives in the process that makes it (inside a root: the root's own
// loopback). Counts the admitted requests.
class LoginRepoServer {
public:
    LoginRepoServer(const std::string& mount, const std::string& dir)
    {
        http.server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            if (request.get_header_value("Authorization") == "Basic am9lOnMzY3JldCdxNw==") {
                ++admitted;
                return httplib::Server::HandlerResponse::Unhandled;
            }
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"toy\"");
            return httplib::Server::HandlerResponse::Handled;
        });
        http.server.set_mount_point(mount, dir);
    }
    // "http://joe:s3cret'q7@127.0.0.1:PORT/".
    std::string location() const
    {
        return "http://" + std::string(loginUser) + ":" + loginPassword + "@127.0.0.1:" + std::to_string(http.port()) +
               "/";
    }

    HttpTestServer http;
    std::atomic<int> admitted{0};
};

// A file being written in place is first ".NAME.XXXXXX" beside NAME; a
// sampler that catches it then names the file it becomes, with its own mode.
inline std::string writtenName(const boost::filesystem::path& path)
{
    const std::string name = path.filename().string();
    const std::string::size_type dot = name.rfind('.');
    if (name.size() > 8 && name[0] == '.' && dot != std::string::npos && dot > 1 && name.size() - dot == 7)
        return (path.parent_path() / name.substr(1, dot - 1)).string();
    return path.string();
}

// Each file under `top` that holds the login's password: "password in PATH
// MODE", with " readable by others" when its mode and every directory above
// let others read it.
inline std::string passwordHolders(const std::string& top = "/etc/apt")
{
    std::string found;
    boost::system::error_code ec;
    for (boost::filesystem::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        // Files come and go while a run works: nothing here may throw.
        boost::system::error_code status;
        if (!boost::filesystem::is_regular_file(it->symlink_status(status)) || status)
            continue;
        std::ifstream in(it->path().c_str(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        if (content.str().find(loginPassword) == std::string::npos)
            continue;
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        bool othersRead = (st.st_mode & 004) != 0;
        for (boost::filesystem::path dir = it->path().parent_path(); !dir.empty() && dir != "/";
             dir = dir.parent_path()) {
            struct stat d;
            if (::stat(dir.c_str(), &d) != 0 || !(d.st_mode & 001))
                othersRead = false;
        }
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        found += "password in " + writtenName(it->path()) + " " + mode + (othersRead ? " readable by others" : "") +
                 "\n";
    }
    return found;
}

// Whether the process `pid` lives in the caller's mount namespace: in the
// same throwaway root, not in another test's running beside it.
inline bool inThisRoot(const std::string& pid)
{
    boost::system::error_code ec;
    const boost::filesystem::path own = boost::filesystem::read_symlink("/proc/self/ns/mnt", ec);
    const boost::filesystem::path its = boost::filesystem::read_symlink("/proc/" + pid + "/ns/mnt", ec);
    return !ec && own == its;
}

// The raw command line of the process `pid` (words ending in '\0'); empty
// once it has ended. Never throws: a process may end while it is read, and
// the file then fails with ESRCH.
inline std::string commandLineOf(const std::string& pid)
{
    std::ifstream in(("/proc/" + pid + "/cmdline").c_str(), std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    return read.str();
}

// Each process of this root whose command line holds the login's password, as
// "password in the command line of NAME: LINE" (the password shown as such).
inline std::string passwordCommandLines()
{
    std::string found;
    boost::system::error_code ec;
    for (boost::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || !inThisRoot(pid))
            continue;
        std::string line = commandLineOf(pid);
        for (char& c : line)
            if (c == '\0')
                c = ' ';
        const std::string::size_type at = line.find(loginPassword);
        if (at != std::string::npos)
            found += "password in the command line of " + line.substr(0, line.find(' ')) + ": " +
                     line.substr(0, at) + "PASSWORD" + line.substr(at + std::strlen(loginPassword)) + "\n";
    }
    return found;
}

} // namespace test

#endif
