#ifndef BRIM_TESTS_WEBFRONT_RAW_CONNECTION_H
#define BRIM_TESTS_WEBFRONT_RAW_CONNECTION_H

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include "support/loopback.h"
#include "webfront/peer_table.h"

// A client of the test's own for the web server: one TCP connection, over
// TLS once `handshake` is called, speaking bytes as written.
namespace test {

// A TCP connection to the server; closed with the object.
class Connection {
public:
    // From `from` (an IPv4 address of this machine), or from the loopback.
    Connection(int port, const std::string& from = std::string())
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = test::loopbackAddress(port);
        if (!from.empty()) {
            sockaddr_in local = test::loopbackAddress(0);
            ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
            address.sin_addr = local.sin_addr;
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
                throw std::runtime_error("cannot bind to " + from);
        }
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("cannot connect");
        // A server with no worker left must fail the test, not hang it.
        const timeval wait = {20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~Connection()
    {
        if (ssl_)
            SSL_free(ssl_);
        if (context_)
            SSL_CTX_free(context_);
        ::close(fd_);
    }

    // Whether the server has closed its side (end of stream or reset) within
    // `timeout`; what it sends before is read and dropped.
    bool closedByServer(std::chrono::milliseconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd wait = {fd_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
                return false;
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                return true;
        }
    }

    bool handshake()
    {
        context_ = SSL_CTX_new(TLS_client_method());
        ssl_ = SSL_new(context_);
        SSL_set_fd(ssl_, fd_);
        return SSL_connect(ssl_) == 1;
    }

    // Over TLS once the handshake is done, else as plain bytes.
    bool send(const std::string& text)
    {
        if (ssl_)
            return SSL_write(ssl_, text.data(), static_cast<int>(text.size())) > 0;
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }

    // One answer with a Content-Length; empty when the connection ended first.
    std::string answer()
    {
        std::string text;
        char buffer[4096];
        for (;;) {
            const std::string::size_type head = text.find("\r\n\r\n");
            if (head != std::string::npos) {
                const std::string::size_type length = text.find("Content-Length: ");
                if (length != std::string::npos && length < head) {
                    const std::size_t body = std::stoul(text.substr(length + 16));
                    if (text.size() >= head + 4 + body)
                        return text.substr(0, head + 4 + body);
                }
            }
            const int got = ssl_ ? SSL_read(ssl_, buffer, sizeof buffer)
                                 : static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
            if (got <= 0)
                return std::string();
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int localPort() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

private:
    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
};

inline int portOf(int fd, int (*name)(int, sockaddr*, socklen_t*))
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (name(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// This process's end of the connection from `clientPort` to `serverPort`: the
// server's socket; -1 when there is none.
inline int serverSocket(int serverPort, int clientPort)
{
    DIR* directory = ::opendir("/proc/self/fd");
    int found = -1;
    while (dirent* entry = directory ? ::readdir(directory) : nullptr) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] != '.' && portOf(fd, ::getsockname) == serverPort &&
            portOf(fd, ::getpeername) == clientPort)
            found = fd;
    }
    if (directory)
        ::closedir(directory);
    return found;
}

// An IPv4 address of this machine other than the loopback; empty when none.
inline std::string externalAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::string();
    std::string found;
    for (ifaddrs* entry = list; entry && found.empty(); entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof text);
        if (!webfront::isLoopbackAddress(text))
            found = text;
    }
    ::freeifaddrs(list);
    return found;
}

} // namespace test

#endif
