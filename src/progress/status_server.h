#ifndef BRIM_PROGRESS_STATUS_SERVER_H
#define BRIM_PROGRESS_STATUS_SERVER_H

#include <csignal>
#include <cstddef>
#include <string>

// The TCP status service of a batch run: a detached process, holding semaphore 1
// while it serves, that answers one XML request per connection from the shared
// progress record. It ends after telling a client that the run has finished, on
// SIGTERM, or when its alarm schedule runs out (about 21 minutes).
class StatusServer {
public:
    // Writes the run's status cookie and clears the last run's outcome in the
    // record, then forks a server unless one is already running. Throws `error`
    // when the server cannot be forked or the record or lock file cannot be used.
    static void start();
    // Sends SIGTERM to the running server, if any.
    static void stop();
    // The body of the server process; never returns.
    [[noreturn]] static void serve();

    // Reads what has arrived on a client's non-blocking socket onto `request`.
    // True once the request is complete: end of stream, a read failure (noted on
    // standard error), or more than maxRequest bytes.
    static bool readRequest(int socket, std::string& request);
    // The answer to one request. A request beyond the shape bounds of
    // readStatusRequest gets parseErrorAnswer without being parsed. A peer
    // outside this machine must always present the record's cookie, so a server
    // left listening widely by an earlier run never answers it without one.
    static std::string answer(const std::string& request, bool localPeer = true);

    static void onAlarm(int signalNumber);
    static void onTerm(int signalNumber);

    // The address the server listens on: bindAddress when set, else every
    // interface when the run has a status cookie, else loopback only.
    static std::string listenAddress();

    static volatile sig_atomic_t stopRequested;
    static volatile sig_atomic_t alarmCount;

    // Process-wide settings; tests shorten the times and pick their own port.
    static int port;
    static std::string bindAddress;
    static int firstAlarmMs;
    static int alarmIntervalMs;
    // Alarms re-armed before the one that ends the server.
    static int alarmRearms;
    // How long one client may take to send its request and take the answer.
    static int clientTimeoutMs;

    static const std::size_t maxRequest = 64 * 1024;
    // Clients served side by side; a new one pushes out the oldest beyond this.
    static const std::size_t maxClients = 64;
    static const int backlog = 5;

    static const char* const parseErrorAnswer;
    static const char* const missingCookieAnswer;
    static const char* const wrongCookieAnswer;
};

#endif
