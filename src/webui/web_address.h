#ifndef BRIM_WEBUI_WEB_ADDRESS_H
#define BRIM_WEBUI_WEB_ADDRESS_H

#include <string>

namespace weblaunch {

// The port the web server child listens on.
const int webServerPort = 8447;

// What the address of the web interface takes from the machine, as values so
// that the rules can be tried with any machine.
struct AddressFacts {
    // The machine's host name; empty when it cannot be read.
    std::string hostName;
    // One IPv4 address of the machine in dotted form (listIPv4Addresses);
    // empty when it has none outside the loopback range.
    std::string ipv4Address;
};

// The running machine's facts. Never throws: a failed interface query leaves
// the IPv4 address empty (logged at level 2).
AddressFacts machineAddressFacts();

// Where the operator's browser finds the web interface: "https://" when
// `certificatePath` is set, else "http://"; the host name ("localhost" when
// unknown); ":8447/", nothing after it. A host name of "localhost" or
// "localhost.localdomain" means nothing to a browser elsewhere, so the IPv4
// address stands in for it; with no such address the name stays, which at
// least serves a browser on this machine.
std::string webInterfaceAddress(const std::string& certificatePath, const AddressFacts& facts);

} // namespace weblaunch

#endif
