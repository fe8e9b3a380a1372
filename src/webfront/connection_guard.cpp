#include "webfront/connection_guard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "common/log.h"

namespace webfront {

namespace {

// The peer's address as text; empty when the socket has none.
std::string peerAddress(int fd)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return std::string();
    char text[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(peer).sin_addr, text, sizeof text);
    else if (peer.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr, text, sizeof text);
    return text;
}

} // namespace

ConnectionGuard::ConnectionGuard(const Limits& limits) : limits_(limits), watchdog_([this] { watch(); }) {}

ConnectionGuard::~ConnectionGuard()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    watchdog_.join();
}

bool ConnectionGuard::isLoopback(const std::string& address)
{
    return address.compare(0, 4, "127.") == 0 || address == "::1" || address.compare(0, 11, "::ffff:127.") == 0;
}

ConnectionGuard::Id ConnectionGuard::open(int fd)
{
    const std::string address = peerAddress(fd);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!isLoopback(address) && countFrom(address) >= limits_.maxPerAddress) {
        LogRecord(2) << "Web server: refused a connection from " << address << ": it holds "
                     << limits_.maxPerAddress << " already\n";
        ::shutdown(fd, SHUT_RDWR);
        return 0;
    }
    const Id id = ++lastId_;
    entries_[id] = Entry{fd, address, true, Clock::now() + limits_.headDeadline, false};
    changed_.notify_all();
    return id;
}

void ConnectionGuard::headReceived(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found != entries_.end())
        found->second.waiting = false;
}

void ConnectionGuard::answered(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    found->second.waiting = true;
    found->second.due = Clock::now() + limits_.keepAlive + limits_.headDeadline;
    changed_.notify_all();
}

void ConnectionGuard::close(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(id);
}

std::size_t ConnectionGuard::openCount() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
}

std::size_t ConnectionGuard::countFrom(const std::string& address) const
{
    std::size_t count = 0;
    for (const auto& entry : entries_)
        if (entry.second.address == address)
            ++count;
    return count;
}

void ConnectionGuard::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        Clock::time_point next = Clock::time_point::max();
        const Clock::time_point now = Clock::now();
        for (auto& entry : entries_) {
            Entry& connection = entry.second;
            if (!connection.waiting || connection.shut)
                continue;
            if (connection.due <= now) {
                // Its worker sees the end of the stream and lets the connection go.
                ::shutdown(connection.fd, SHUT_RDWR);
                connection.shut = true;
                LogRecord(3) << "Web server: closed a connection from " << connection.address
                             << " that sent no whole request in time\n";
            } else if (connection.due < next) {
                next = connection.due;
            }
        }
        if (next == Clock::time_point::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, next);
    }
}

} // namespace webfront
