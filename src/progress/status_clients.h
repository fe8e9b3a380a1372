#ifndef BRIM_PROGRESS_STATUS_CLIENTS_H
#define BRIM_PROGRESS_STATUS_CLIENTS_H

#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

// The status server's connections. Every socket is non-blocking and each client
// has a deadline, so a client that stalls, sends without end or never reads its
// answer holds up neither the others nor the server's end.
class StatusClients {
public:
    explicit StatusClients(int listenSocket);
    ~StatusClients();

    // Serves until StatusServer::stopRequested is set. SIGALRM and SIGTERM must be
    // blocked by the caller; they are let in, with `waitMask`, only while waiting.
    void run(const sigset_t& waitMask);
    // Gives answers still being written at most `budgetMs` to go out.
    void flush(int budgetMs);

private:
    StatusClients(const StatusClients&) = delete;
    StatusClients& operator=(const StatusClients&) = delete;

    typedef std::chrono::steady_clock Clock;

    struct Client {
        enum Phase { reading, writing, draining };

        int fd;
        bool local;
        Phase phase;
        bool oversize;
        std::string request;
        std::string answer;
        std::size_t sent;
        Clock::time_point deadline;
    };

    void acceptAll();
    void serve(Client& client);
    void respond(Client& client);
    void write(Client& client);
    void drain(Client& client);
    void close(Client& client);
    void expire();
    void sweep();

    int listen_;
    std::vector<Client> clients_; // oldest first
    std::size_t live_;
};

#endif
