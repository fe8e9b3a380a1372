#include "webfront/host_identity.h"

#include <algorithm>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <limits.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sslcert {

std::string localHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return std::string();
    return name;
}

namespace {

void addOnce(std::vector<std::string>& list, const std::string& address)
{
    if (std::find(list.begin(), list.end(), address) == list.end())
        list.push_back(address);
}

} // namespace

std::vector<std::string> localAddresses()
{
    std::vector<std::string> list;
    addOnce(list, "127.0.0.1");
    addOnce(list, "::1");

    struct ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const struct ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr)
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        // inet_ntop leaves out an IPv6 zone, which a certificate cannot carry anyway.
        if (entry->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const struct sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                addOnce(list, text);
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const struct sockaddr_in6*>(entry->ifa_addr);
            if (inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text))
                addOnce(list, text);
        }
    }
    freeifaddrs(all);
    return list;
}

} // namespace sslcert
