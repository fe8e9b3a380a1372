#ifndef BRIM_WEBFRONT_LOOPBACK_OWNER_H
#define BRIM_WEBFRONT_LOOPBACK_OWNER_H

#include <cstdint>

#include <netinet/in.h>

// Which user holds the other end of a TCP connection from the loopback: the
// kernel knows the peer socket, which lives on this machine, and tells its
// owner through its socket diagnostics. An operator's ssh tunnel and a local
// user's flood both come from the loopback; their owners tell them apart.
//
// Any thread; keeps nothing. Nothing throws.
namespace webfront {

// The owner of the IPv4 socket whose own end is `peer` and whose other end is
// `local`; false when the kernel knows none (the peer has gone, or it is not
// on this machine).
bool loopbackPeerOwner(const sockaddr_in& local, const sockaddr_in& peer, std::uint32_t& uid);

} // namespace webfront

#endif
