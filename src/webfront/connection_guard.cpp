#include "webfront/connection_guard.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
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

// A connection that has just started (a handshake under way, a head on its
// way) keeps its worker for this long: it may be the operator's, and a flood
// renewing its connections would otherwise take each new one away at once.
const std::chrono::milliseconds freeingGrace(100);
// Long enough for a client to read an answer and stop sending.
const std::chrono::milliseconds answerLinger(500);
// The most bytes read and dropped while lingering.
const std::size_t lingerBytes = 256 * 1024;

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
        std::string toldAs;
        const std::size_t count = refusals_.note(address, Clock::now(), toldAs);
        tellRefused(toldAs, count);
        changed_.notify_all(); // the watchdog tells what is held back
        ::shutdown(fd, SHUT_RDWR);
        return 0;
    }
    const Id id = ++lastId_;
    const Clock::time_point now = Clock::now();
    entries_[id] = Entry{fd, address, waitingForHead, false, false, now, now + limits_.headDeadline, false};
    changed_.notify_all();
    return id;
}

void ConnectionGuard::headReceived(Id id, std::size_t bodyLength)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    Entry& connection = found->second;
    const Clock::time_point now = Clock::now();
    connection.since = now;
    if (bodyLength == 0) {
        connection.state = serving;
        return;
    }
    connection.state = waitingForBody;
    const std::size_t rate = std::max<std::size_t>(limits_.minBodyRate, 1);
    connection.due = now + limits_.headDeadline + std::chrono::milliseconds(bodyLength * 1000 / rate);
    changed_.notify_all();
}

void ConnectionGuard::bodyTrusted(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found != entries_.end())
        found->second.trusted = true;
}

void ConnectionGuard::bodyReceived(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found != entries_.end() && found->second.state == waitingForBody)
        found->second.state = serving;
}

void ConnectionGuard::closeAfterAnswer(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found != entries_.end())
        found->second.closeAfterAnswer = true;
}

void ConnectionGuard::answered(Id id)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return;
    Entry& connection = found->second;
    if (connection.closeAfterAnswer) {
        // What is left of its request would be read as the next head. The
        // entry stays, so that no one else shuts the descriptor meanwhile.
        if (connection.shut)
            return;
        connection.shut = true;
        const int fd = connection.fd;
        lock.unlock();
        lingeringShutdown(fd, answerLinger);
        return;
    }
    const Clock::time_point now = Clock::now();
    connection.state = waitingForHead;
    connection.trusted = false;
    connection.since = now;
    connection.due = now + limits_.keepAlive + limits_.headDeadline;
    changed_.notify_all();
}

void ConnectionGuard::close(Id id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.erase(id);
}

void ConnectionGuard::lingeringShutdown(int fd, std::chrono::milliseconds linger)
{
    ::shutdown(fd, SHUT_WR);
    const Clock::time_point end = Clock::now() + linger;
    std::size_t dropped = 0;
    char buffer[16 * 1024];
    while (dropped < lingerBytes) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd wait = {fd, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0)
            break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (got > 0)
            dropped += static_cast<std::size_t>(got);
    }
    ::shutdown(fd, SHUT_RDWR);
}

bool ConnectionGuard::waitsOnClient(const Entry& connection)
{
    return !connection.shut &&
           (connection.state == waitingForHead || (connection.state == waitingForBody && !connection.trusted));
}

bool ConnectionGuard::freeAWorker()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // The address with the most connections waiting on their client gives one
    // up: a flood from a few addresses pays for itself, not the operator's
    // few. Among its connections, the one that has waited longest.
    std::map<std::string, std::pair<std::size_t, Entry*>> waiting;
    const Clock::time_point settled = Clock::now() - freeingGrace;
    for (auto& entry : entries_) {
        if (!waitsOnClient(entry.second) || entry.second.since > settled)
            continue;
        auto& address = waiting[entry.second.address];
        ++address.first;
        if (!address.second || entry.second.since < address.second->since)
            address.second = &entry.second;
    }
    Entry* longest = nullptr;
    std::size_t most = 0;
    for (const auto& address : waiting)
        if (address.second.first > most ||
            (address.second.first == most && address.second.second->since < longest->since)) {
            most = address.second.first;
            longest = address.second.second;
        }
    if (!longest)
        return false;
    shutDown(*longest, "waited on its client while every worker was taken");
    return true;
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

// Its worker sees the end of the stream and lets the connection go.
void ConnectionGuard::shutDown(Entry& connection, const char* why)
{
    ::shutdown(connection.fd, SHUT_RDWR);
    connection.shut = true;
    std::string toldAs;
    const std::size_t count = closings_.note(connection.address, Clock::now(), toldAs);
    tellClosed(toldAs, count, why);
}

void ConnectionGuard::tellRefused(const std::string& address, std::size_t count)
{
    if (count)
        LogRecord(2) << "Web server: refused " << count << (count == 1 ? " connection" : " connections")
                     << " from " << address << ": it held its most connections already\n";
}

void ConnectionGuard::tellClosed(const std::string& address, std::size_t count, const char* why)
{
    if (count)
        LogRecord(3) << "Web server: closed " << count << (count == 1 ? " connection" : " connections")
                     << " from " << address << " that " << why << "\n";
}

void ConnectionGuard::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        Clock::time_point next = Clock::time_point::max();
        const Clock::time_point now = Clock::now();
        for (auto& entry : entries_) {
            Entry& connection = entry.second;
            if (connection.state == serving || connection.shut)
                continue;
            if (connection.due <= now)
                shutDown(connection, "sent no whole request in time");
            else if (connection.due < next)
                next = connection.due;
        }
        for (const auto& held : refusals_.takeDue(now))
            tellRefused(held.first, held.second);
        for (const auto& held : closings_.takeDue(now))
            tellClosed(held.first, held.second, "sent no whole request in time or waited while every worker was taken");
        next = std::min({next, refusals_.nextDue(), closings_.nextDue()});
        if (next == Clock::time_point::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, next);
    }
}

} // namespace webfront
