#ifndef BRIM_WEBFRONT_PEER_TABLE_H
#define BRIM_WEBFRONT_PEER_TABLE_H

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// The web server's open connections counted by who holds them: an address
// other than the loopback, or a local user other than root behind the
// loopback, may hold only so many at once (a browser opens about six; an
// operator's ssh tunnel is root's), which keeps a network of strangers or a
// local user from taking every descriptor.
//
// Threads: any thread may call any member; one mutex guards the counts.
// Nothing throws but std::bad_alloc.
namespace webfront {

class PeerTable {
public:
    // Counts a new connection of `holder`; false, and nothing counted, when
    // it holds `most` already.
    bool admit(const std::string& holder, std::size_t most);
    // An admitted connection has ended.
    void release(const std::string& holder);

private:
    std::mutex mutex_;
    std::map<std::string, std::size_t> counts_;
};

bool isLoopbackAddress(const std::string& address);

} // namespace webfront

#endif
