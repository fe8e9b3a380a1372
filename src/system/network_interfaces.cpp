#include "system/network_interfaces.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <vector>

namespace {

// Copies at most size - 1 bytes of `text` and always terminates.
template <std::size_t size>
void copyText(char (&target)[size], const char* text)
{
    const std::size_t length = strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

std::string dotted(std::uint32_t address)
{
    in_addr in;
    in.s_addr = address;
    char text[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, &in, text, sizeof text) ? text : "";
}

bool isLoopback(std::uint32_t address)
{
    return (ntohl(address) >> 24) == 127;
}

void fillRecord(InterfaceProbe& probe, const InterfaceAddress& source, ifaceinfo& record)
{
    copyText(record.name, source.name.c_str());
    record.address = source.address;
    copyText(record.address_text, dotted(source.address).c_str());

    // An alias shares its interface's hardware and has none of its own.
    if (source.name.find(':') == std::string::npos) {
        unsigned char mac[6];
        if (!probe.hardwareAddress(source.name, mac))
            throw interfaceError() << "Can't get Mac-addr with SIOCGIFHWADDR";
        std::snprintf(record.mac_text, sizeof record.mac_text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1],
                      mac[2], mac[3], mac[4], mac[5]);
    }

    std::uint32_t mask = 0;
    copyText(record.netmask_text, probe.netmask(source.name, mask) ? dotted(mask).c_str() : "255.255.255.255");
}

// The process-wide result of listIPv4Addresses.
char addressBuffer[4098];

} // namespace

IfaceInfoBlock queryInterfaces(int* count)
{
    if (count)
        *count = 0;
    SystemInterfaceProbe probe;
    return queryInterfaces(probe, count);
}

IfaceInfoBlock queryInterfaces(InterfaceProbe& probe, int* count)
{
    if (count)
        *count = 0;
    const std::vector<InterfaceAddress> addresses = probe.addresses();

    IfaceInfoBlock block(static_cast<ifaceinfo*>(std::calloc(addresses.size() + 1, sizeof(ifaceinfo))));
    if (!block)
        throw interfaceError() << "Can't allocate ifaceinfo buffer from " << addresses.size() << " elements";

    int filled = 0;
    for (const InterfaceAddress& address : addresses) {
        if (isLoopback(address.address))
            continue;
        fillRecord(probe, address, block[filled]);
        ++filled;
    }
    if (count)
        *count = filled;
    return block;
}

int fillInterfaceEntries(InterfaceEntry* entries)
{
    SystemInterfaceProbe probe;
    return fillInterfaceEntries(probe, entries);
}

int fillInterfaceEntries(InterfaceProbe& probe, InterfaceEntry* entries)
{
    int count = 0;
    const IfaceInfoBlock block = queryInterfaces(probe, &count);
    count = std::min(count, maxInterfaceEntries);
    for (int i = 0; i < count; ++i) {
        const ifaceinfo& record = block[i];
        InterfaceEntry& entry = entries[i];
        copyText(entry.name, record.name);
        entry.address = record.address;
        in_addr mask;
        entry.netmask = inet_aton(record.netmask_text, &mask) ? mask.s_addr : 0;
        copyText(entry.mac_text, record.mac_text);
    }
    return count;
}

int compareInterfaceEntries(const InterfaceEntry& a, const InterfaceEntry& b)
{
    const int byName = std::strcmp(a.name, b.name);
    if (byName != 0)
        return byName;
    const std::uint32_t addressA = ntohl(a.address), addressB = ntohl(b.address);
    if (addressA != addressB)
        return addressA < addressB ? -1 : 1;
    const std::uint32_t maskA = ntohl(a.netmask), maskB = ntohl(b.netmask);
    if (maskA != maskB)
        return maskA < maskB ? -1 : 1;
    return 0;
}

const char* listIPv4Addresses()
{
    SystemInterfaceProbe probe;
    return listIPv4Addresses(probe);
}

const char* listIPv4Addresses(InterfaceProbe& probe)
{
    // On the heap: the full table is close to a megabyte.
    std::vector<InterfaceEntry> entries(maxInterfaceEntries);
    const int count = fillInterfaceEntries(probe, entries.data());
    if (count == 0)
        return nullptr;
    entries.resize(count);
    std::sort(entries.begin(), entries.end(),
              [](const InterfaceEntry& a, const InterfaceEntry& b) { return compareInterfaceEntries(a, b) < 0; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const InterfaceEntry& a, const InterfaceEntry& b) {
                                  return compareInterfaceEntries(a, b) == 0;
                              }),
                  entries.end());
    copyText(addressBuffer, dotted(entries.front().address).c_str());
    return addressBuffer;
}
