#ifndef BRIM_SYSTEM_NETWORK_INTERFACES_H
#define BRIM_SYSTEM_NETWORK_INTERFACES_H

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "system/interface_probe.h"

// One interface address outside the loopback range, as listed for the machine.
struct ifaceinfo {
    char name[32];
    std::uint32_t address; // network byte order
    char address_text[40];
    char netmask_text[40]; // "255.255.255.255" when the system cannot tell
    char mac_text[32];     // "00:1a:..." (lower case); empty for an alias
};

// The compact form that addresses are sorted in.
struct InterfaceEntry {
    char name[16];
    std::uint32_t address; // network byte order
    std::uint32_t netmask; // network byte order
    char mac_text[32];
};

// Interface addresses beyond this many are not looked at.
const int maxInterfaceEntries = 16384;

struct FreeIfaceInfo {
    void operator()(ifaceinfo* block) const { std::free(block); }
};
typedef std::unique_ptr<ifaceinfo[], FreeIfaceInfo> IfaceInfoBlock;

// The machine's IPv4 interface addresses outside 127.0.0.0/8, in the system's
// order, followed by one record with an empty name. `count` (may be null)
// receives the number of address records.
IfaceInfoBlock queryInterfaces(int* count);
IfaceInfoBlock queryInterfaces(InterfaceProbe& probe, int* count);

// Fills `entries` (room for maxInterfaceEntries) from queryInterfaces and returns
// how many were filled.
int fillInterfaceEntries(InterfaceEntry* entries);
int fillInterfaceEntries(InterfaceProbe& probe, InterfaceEntry* entries);

// Orders by name (byte-wise), then address, then netmask, the numbers in host
// byte order. Negative, zero or positive.
int compareInterfaceEntries(const InterfaceEntry& a, const InterfaceEntry& b);

// The dotted text of the lowest address of the interface whose name sorts first,
// or null when there is no address outside the loopback range. The text lives in
// one process-wide buffer until the next call; not for concurrent use.
const char* listIPv4Addresses();
const char* listIPv4Addresses(InterfaceProbe& probe);

#endif
