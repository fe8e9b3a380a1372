#ifndef BRIM_WEBFRONT_PEER_LOG_H
#define BRIM_WEBFRONT_PEER_LOG_H

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

#include "webfront/refusal_log.h"

// The log lines a peer without a session can cause (a refused connection, a
// late one closed, a body refused as too large), each kind told at most once
// a minute per address with the count of what was held back: a client that
// repeats itself as fast as it is refused must not fill /tmp.
//
// Threads: any thread may call any member; one mutex guards the counts.
// Nothing throws but std::bad_alloc.
namespace webfront {

// One kind of line: its log level and its text for `count` events of an
// address; `detail` says more of the latest event, empty in the lines that
// tell only what was held back.
struct PeerEvent {
    int level;
    std::string (*text)(std::size_t count, const std::string& address, const std::string& detail);
};

class PeerLog {
public:
    explicit PeerLog(std::chrono::seconds interval = std::chrono::seconds(60)) : interval_(interval) {}

    // One event of `kind` from `address`: its line now, or counted for later.
    void note(const PeerEvent& kind, const std::string& address, const std::string& detail = std::string());
    // Tells the counts held back by addresses that fell quiet.
    void tellHeld();

private:
    const std::chrono::seconds interval_;
    std::mutex mutex_;
    std::map<const PeerEvent*, RefusalLog> kinds_;
};

} // namespace webfront

#endif
