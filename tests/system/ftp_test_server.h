#ifndef BRIM_TESTS_SYSTEM_FTP_TEST_SERVER_H
#define BRIM_TESTS_SYSTEM_FTP_TEST_SERVER_H

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "support/peer_process.h"
#include "support/temp_dir.h"

namespace test {

// Debian's FTP server library (python3-pyftpdlib) serving `root` on 127.0.0.1
// at a port it picks, for anonymous users and for one user with a password.
// Every file a client asks for the size of or retrieves is appended to a
// record, so tests can count what reached the server.
class FtpTestServer {
public:
    static constexpr const char* user = "ftpuser";
    static constexpr const char* password = "ftp pass:word";

    explicit FtpTestServer(const TempDir& dir) : root_(dir.file("ftp-root")), record_(dir.file("ftp-retrieved"))
    {
        boost::filesystem::create_directories(root_);
        const std::string script = dir.write("ftp-server.py", scriptText());
        process_.reset(new PeerProcess({"/usr/bin/python3", script, root_, record_, user, password},
                                       dir.file("ftp-server.log")));
        const std::string line = process_->readLine(std::chrono::seconds(20));
        port_ = std::atoi(line.c_str());
        if (port_ <= 0)
            throw std::runtime_error("the FTP server did not start (needs python3-pyftpdlib); see " +
                                     dir.file("ftp-server.log"));
    }

    int port() const { return port_; }
    std::string base() const { return "ftp://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string baseWithUser() const
    {
        return "ftp://" + std::string(user) + ":ftp%20pass%3Aword@127.0.0.1:" + std::to_string(port_) + "/";
    }

    // Places a file under the served root.
    void put(const std::string& path, const std::string& content) const
    {
        const boost::filesystem::path file = boost::filesystem::path(root_) / path;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string().c_str(), std::ios::binary) << content;
    }

    // How often a client sent `command` ("RETR", "SIZE") for `path` ("/pub/file").
    int asked(const std::string& command, const std::string& path) const
    {
        std::istringstream lines(TempDir::readFile(record_));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line == command + " " + path;
        return count;
    }
    int retrievals(const std::string& path) const { return asked("RETR", path); }

private:
    static std::string scriptText()
    {
        return R"(import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, record, user, password = sys.argv[1:5]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root)
authorizer.add_anonymous(root)

class Handler(FTPHandler):
    def note(self, command, file):
        with open(record, "a") as out:
            out.write(command + " " + self.fs.fs2ftp(file) + "\n")

    def ftp_RETR(self, file):
        self.note("RETR", file)
        return FTPHandler.ftp_RETR(self, file)

    def ftp_SIZE(self, file):
        self.note("SIZE", file)
        return FTPHandler.ftp_SIZE(self, file)

Handler.authorizer = authorizer
# A refused login answers at once instead of after the usual pause.
Handler.auth_failed_timeout = 0
logging.basicConfig(level=logging.WARNING)
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)";
    }

    std::string root_;
    std::string record_;
    std::unique_ptr<PeerProcess> process_;
    int port_ = 0;
};

} // namespace test

#endif
