#ifndef BRIM_COMMON_SOCKADDR_TEXT_H
#define BRIM_COMMON_SOCKADDR_TEXT_H

#include <string>

struct addrinfo;

// The numeric text of one resolved IPv4 or IPv6 address; empty when the system
// cannot render it. Another family throws `error` with all codes unset.
std::string sockaddrToString(const struct addrinfo* address);

#endif
