#ifndef BRIM_WEBFRONT_PEER_TABLE_H
#define BRIM_WEBFRONT_PEER_TABLE_H

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// The web server's open connections counted by peer address: an address
// other than the loopback may hold only a few at once (a browser opens about
// six; an operator behind an ssh tunnel comes from the loopback), which keeps
// a network of strangers from taking every descriptor.
//
// Threads: any thread may call any member; one mutex guards the counts.
// Nothing throws but std::bad_alloc.
namespace webfront {

class PeerTable {
public:
    explicit PeerTable(std::size_t maxPerAddress) : maxPerAddress_(maxPerAddress) {}

    // Counts a new connection of `address`; false, and nothing counted, when
    // the address holds its most already.
    bool admit(const std::string& address);
    // An admitted connection has ended.
    void release(const std::string& address);

private:
    const std::size_t maxPerAddress_;
    std::mutex mutex_;
    std::map<std::string, std::size_t> counts_;
};

bool isLoopbackAddress(const std::string& address);

} // namespace webfront

#endif
