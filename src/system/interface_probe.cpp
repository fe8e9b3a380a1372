#include "system/interface_probe.h"

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/private_file.h"

namespace {

ifreq requestFor(const std::string& name)
{
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    return request;
}

} // namespace

error interfaceError()
{
    return error(error::e_system, error::r_none, error::s_stable, error::su_need);
}

SystemInterfaceProbe::SystemInterfaceProbe() : socket_(socket(AF_INET, SOCK_DGRAM, 0))
{
    if (socket_ < 0) {
        const int why = errno;
        throw interfaceError() << "Can't create socket:" << systemErrorText(why);
    }
}

SystemInterfaceProbe::~SystemInterfaceProbe()
{
    close(socket_);
}

std::vector<InterfaceAddress> SystemInterfaceProbe::addresses()
{
    // The kernel fills what fits without saying how much is left, so grow the
    // buffer until a call leaves room to spare.
    std::vector<ifreq> requests;
    ifconf conf;
    for (std::size_t room = 2;; room *= 2) {
        requests.assign(room, ifreq());
        const int offered = static_cast<int>(room * sizeof(ifreq));
        conf.ifc_len = offered;
        conf.ifc_req = requests.data();
        if (ioctl(socket_, SIOCGIFCONF, &conf) < 0) {
            const int why = errno;
            throw interfaceError() << "unable to query SIOCGIFCONF: " << systemErrorText(why);
        }
        if (conf.ifc_len < offered)
            break;
    }

    std::vector<InterfaceAddress> result;
    const std::size_t count = static_cast<std::size_t>(conf.ifc_len) / sizeof(ifreq);
    for (std::size_t i = 0; i < count; ++i) {
        const ifreq& request = requests[i];
        sockaddr_in address;
        std::memcpy(&address, &request.ifr_addr, sizeof address);
        InterfaceAddress entry;
        entry.name.assign(request.ifr_name, strnlen(request.ifr_name, IFNAMSIZ));
        entry.address = address.sin_addr.s_addr;
        result.push_back(entry);
    }
    return result;
}

bool SystemInterfaceProbe::hardwareAddress(const std::string& name, unsigned char (&mac)[6])
{
    ifreq request = requestFor(name);
    if (ioctl(socket_, SIOCGIFHWADDR, &request) < 0)
        return false;
    std::memcpy(mac, request.ifr_hwaddr.sa_data, sizeof mac);
    return true;
}

bool SystemInterfaceProbe::netmask(const std::string& name, std::uint32_t& mask)
{
    ifreq request = requestFor(name);
    if (ioctl(socket_, SIOCGIFNETMASK, &request) < 0)
        return false;
    sockaddr_in address;
    std::memcpy(&address, &request.ifr_netmask, sizeof address);
    mask = address.sin_addr.s_addr;
    return true;
}
