#ifndef BRIM_TESTS_SYSTEM_HTTP_TEST_PROXY_H
#define BRIM_TESTS_SYSTEM_HTTP_TEST_PROXY_H

#include <memory>
#include <stdexcept>
#include <string>

#include "support/loopback.h"
#include "support/peer_process.h"
#include "support/temp_dir.h"

namespace test {

// Debian's small HTTP proxy (tinyproxy-bin) on 127.0.0.1, in the foreground,
// asking for Basic credentials when `user` is not empty. Its log records every
// request it relays, CONNECT tunnels included.
class HttpTestProxy {
public:
    HttpTestProxy(const TempDir& dir, const std::string& user, const std::string& password)
        : log_(dir.file("proxy.log"))
    {
        // The proxy must be told its port; another process may take a free
        // port first, so try a few.
        for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
            const int port = freeLoopbackPort();
            std::string config = "Port " + std::to_string(port) +
                                 "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                                 "LogLevel Connect\nLogFile \"" +
                                 log_ + "\"\n";
            if (!user.empty())
                config += "BasicAuth " + user + " " + password + "\n";
            const std::string file = dir.write("proxy.conf", config);
            process_.reset(new PeerProcess({"/usr/bin/tinyproxy", "-d", "-c", file}, dir.file("proxy.err")));
            for (int i = 0; i < 500 && process_->running(); ++i) {
                if (acceptsConnections(port)) {
                    port_ = port;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (port_ == 0)
            throw std::runtime_error("the proxy did not start (needs tinyproxy-bin); see " + dir.file("proxy.err"));
    }

    int port() const { return port_; }
    std::string log() const { return TempDir::readFile(log_); }

private:
    std::string log_;
    std::unique_ptr<PeerProcess> process_;
    int port_ = 0;
};

} // namespace test

#endif
