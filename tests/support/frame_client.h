#ifndef BRIM_TESTS_SUPPORT_FRAME_CLIENT_H
#define BRIM_TESTS_SUPPORT_FRAME_CLIENT_H

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace test {

// A raw peer of the web backend's socket: connects at once (the connection waits
// in the backlog until the backend takes it), sends whatever bytes a test likes,
// well-formed or not, and reads what comes back. Closes when it goes.
class FrameClient {
public:
    explicit FrameClient(const std::string& socketPath)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            throw std::runtime_error("socket failed");
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (socketPath.size() >= sizeof address.sun_path)
            throw std::runtime_error("socket path too long");
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            const std::string why = std::strerror(errno);
            hangUp();
            throw std::runtime_error("connect to " + socketPath + " failed: " + why);
        }
    }
    ~FrameClient() { hangUp(); }

    // The frame as the web server child writes it.
    static std::string frame(const std::string& payload) { return std::to_string(payload.size()) + "\n" + payload; }

    // Sends all of `bytes` in one call (small ones arrive together); a peer that
    // has gone is not an error here.
    void send(const std::string& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    void hangUp()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    // What arrives until the backend closes the connection (`closed` true) or
    // `limit` passes (`closed` false).
    std::string readToEnd(std::chrono::milliseconds limit, bool& closed)
    {
        std::string received;
        closed = false;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            pollfd p = {fd_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
                return received;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            // A reset counts as closed: the backend dropped what it had not read.
            if (n <= 0) {
                closed = true;
                return received;
            }
            received.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;
    int fd_ = -1;
};

} // namespace test

#endif
