#ifndef BRIM_SYSTEM_INTERFACE_PROBE_H
#define BRIM_SYSTEM_INTERFACE_PROBE_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/error.h"

// One IPv4 address of a network interface.
struct InterfaceAddress {
    std::string name;      // as the system reports it; an alias has a ':'
    std::uint32_t address; // network byte order
};

// What the system tells about its network interfaces. The interface listing
// asks through this so that tests can stand in for the kernel.
class InterfaceProbe {
public:
    virtual ~InterfaceProbe() {}
    // Every IPv4 interface address, loopback included, in the system's order.
    virtual std::vector<InterfaceAddress> addresses() = 0;
    // False when the system cannot give the interface's hardware address.
    virtual bool hardwareAddress(const std::string& name, unsigned char (&mac)[6]) = 0;
    // False when the system cannot give the netmask; `mask` in network byte order.
    virtual bool netmask(const std::string& name, std::uint32_t& mask) = 0;
};

// The kernel's answers through the interface ioctls on an IPv4 datagram socket.
class SystemInterfaceProbe : public InterfaceProbe {
public:
    SystemInterfaceProbe();
    ~SystemInterfaceProbe() override;

    std::vector<InterfaceAddress> addresses() override;
    bool hardwareAddress(const std::string& name, unsigned char (&mac)[6]) override;
    bool netmask(const std::string& name, std::uint32_t& mask) override;

private:
    SystemInterfaceProbe(const SystemInterfaceProbe&) = delete;
    SystemInterfaceProbe& operator=(const SystemInterfaceProbe&) = delete;

    int socket_;
};

// The kind of error that the interface query raises: system, no report, stable,
// support needed.
error interfaceError();

#endif
