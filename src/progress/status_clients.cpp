#include "progress/status_clients.h"

#include <arpa/inet.h>
#include <cerrno>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/error.h"
#include "common/private_file.h"
#include "progress/status_server.h"

namespace {

bool isLoopback(const sockaddr_in& peer)
{
    return peer.sin_family == AF_INET && (ntohl(peer.sin_addr.s_addr) >> 24) == 127;
}

// Failures of one pending connection, not of the listening socket: the next
// connection is accepted as usual.
bool connectionFailure(int errnum)
{
    switch (errnum) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

timespec untilDeadline(std::chrono::steady_clock::duration left)
{
    if (left < std::chrono::steady_clock::duration::zero())
        left = std::chrono::steady_clock::duration::zero();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec t;
    t.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.tv_nsec = static_cast<long>(ns % 1000000000);
    return t;
}

} // namespace

StatusClients::StatusClients(int listenSocket) : listen_(listenSocket), live_(0) {}

StatusClients::~StatusClients()
{
    for (Client& client : clients_)
        close(client);
}

void StatusClients::run(const sigset_t& waitMask)
{
    std::vector<pollfd> fds;
    while (!StatusServer::stopRequested) {
        fds.clear();
        fds.push_back(pollfd{listen_, POLLIN, 0});
        Clock::time_point nearest = Clock::time_point::max();
        for (const Client& client : clients_) {
            fds.push_back(pollfd{client.fd, static_cast<short>(client.phase == Client::writing ? POLLOUT : POLLIN), 0});
            if (client.deadline < nearest)
                nearest = client.deadline;
        }
        timespec timeout = untilDeadline(nearest - Clock::now());
        // The signals that end the server get in only here, so none is missed
        // between the test of stopRequested and the wait.
        const int ready = ppoll(fds.data(), fds.size(), clients_.empty() ? nullptr : &timeout, &waitMask);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            const int errnum = errno;
            throw error() << "ERROR on poll: " << systemErrorText(errnum);
        }
        for (std::size_t i = 0; i < clients_.size() && !StatusServer::stopRequested; ++i) {
            if (fds[i + 1].revents != 0)
                serve(clients_[i]);
        }
        if (!StatusServer::stopRequested && (fds[0].revents & POLLIN) != 0)
            acceptAll();
        expire();
        sweep();
    }
}

void StatusClients::flush(int budgetMs)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(budgetMs);
    std::vector<pollfd> fds;
    std::vector<Client*> writing;
    for (;;) {
        fds.clear();
        writing.clear();
        for (Client& client : clients_) {
            if (client.fd >= 0 && client.phase == Client::writing) {
                fds.push_back(pollfd{client.fd, POLLOUT, 0});
                writing.push_back(&client);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (writing.empty() || left <= 0)
            return;
        if (poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR)
            return;
        for (std::size_t i = 0; i < writing.size(); ++i) {
            if (fds[i].revents != 0)
                write(*writing[i]);
        }
    }
}

void StatusClients::acceptAll()
{
    for (std::size_t accepted = 0; accepted < StatusServer::maxClients && !StatusServer::stopRequested;) {
        sockaddr_in peer = {};
        socklen_t length = sizeof peer;
        const int fd = accept4(listen_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (connectionFailure(errno))
                continue;
            const int errnum = errno;
            throw error() << "ERROR on accept: " << systemErrorText(errnum);
        }
        ++accepted;
        if (live_ >= StatusServer::maxClients) {
            for (Client& oldest : clients_) {
                if (oldest.fd >= 0) {
                    close(oldest);
                    break;
                }
            }
        }
        Client client;
        client.fd = fd;
        client.local = isLoopback(peer);
        client.phase = Client::reading;
        client.oversize = false;
        client.sent = 0;
        client.deadline = Clock::now() + std::chrono::milliseconds(StatusServer::clientTimeoutMs);
        clients_.push_back(client);
        ++live_;
        // A prompt client's request is usually there already.
        serve(clients_.back());
    }
}

void StatusClients::serve(Client& client)
{
    if (client.fd < 0)
        return;
    switch (client.phase) {
    case Client::reading:
        if (StatusServer::readRequest(client.fd, client.request))
            respond(client);
        break;
    case Client::writing:
        write(client);
        break;
    case Client::draining:
        drain(client);
        break;
    }
}

void StatusClients::respond(Client& client)
{
    client.oversize = client.request.size() > StatusServer::maxRequest;
    client.answer = client.oversize ? StatusServer::parseErrorAnswer
                                    : StatusServer::answer(client.request, client.local);
    std::string().swap(client.request);
    client.phase = Client::writing;
    write(client);
}

void StatusClients::write(Client& client)
{
    while (client.sent < client.answer.size()) {
        const ssize_t n =
            send(client.fd, client.answer.data() + client.sent, client.answer.size() - client.sent, MSG_NOSIGNAL);
        if (n > 0) {
            client.sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer went away: its loss, not the server's.
        const int errnum = errno;
        std::cerr << "ERROR writing to socket: " << systemErrorText(errnum) << std::endl;
        close(client);
        return;
    }
    if (!client.oversize) {
        close(client);
        return;
    }
    // Closing with unread input would reset the connection and could take the
    // answer with it: end our side and let the rest of the request run out.
    shutdown(client.fd, SHUT_WR);
    client.phase = Client::draining;
    drain(client);
}

void StatusClients::drain(Client& client)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        close(client);
        return;
    }
}

void StatusClients::close(Client& client)
{
    if (client.fd < 0)
        return;
    ::close(client.fd);
    client.fd = -1;
    --live_;
}

void StatusClients::expire()
{
    const Clock::time_point now = Clock::now();
    for (Client& client : clients_) {
        if (client.fd >= 0 && now >= client.deadline)
            close(client);
    }
}

void StatusClients::sweep()
{
    std::vector<Client> kept;
    kept.reserve(clients_.size());
    for (Client& client : clients_) {
        if (client.fd >= 0)
            kept.push_back(std::move(client));
    }
    clients_.swap(kept);
}

bool StatusServer::readRequest(int socket, std::string& request)
{
    char buffer[4096];
    while (request.size() <= maxRequest) {
        const ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n > 0) {
            request.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return false;
        // What arrived is answered like any request.
        const int errnum = errno;
        std::cerr << "ERROR reading from socket: " << systemErrorText(errnum) << std::endl;
        return true;
    }
    return true;
}
