#include "common/sockaddr_text.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "common/error.h"

std::string sockaddrToString(const struct addrinfo* address)
{
    if (address->ai_family == AF_INET) {
        char text[INET_ADDRSTRLEN];
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address->ai_addr);
        return inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text) ? text : "";
    }
    if (address->ai_family == AF_INET6) {
        char text[INET6_ADDRSTRLEN];
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address->ai_addr);
        return inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text) ? text : "";
    }
    error e;
    e << "Unknown protocol family " << address->ai_family;
    throw e;
}
